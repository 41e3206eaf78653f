// Code point positions in text are base's (qn/base/utf8.h); this name stays for code that
// still includes it.
#pragma once

#include "qn/base/utf8.h"
