#pragma once

namespace qn {

// Grows the main heap ahead in one block asked for huge pages, once per process; later calls do
// nothing. A program whose main thread computes large requests calls it first.
void heap_in_huge_pages();

}  // namespace qn
