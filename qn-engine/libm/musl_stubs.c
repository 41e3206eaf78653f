/* The symbols musl's math code needs from the rest of musl, under their prefixed names
 * (cmake/QnLibm.cmake lists them; the build fails on any it does not list). */
#include <stdlib.h>

/* A smashed stack in musl's code: stop at once, as musl itself would. */
_Noreturn void qn_musl___stack_chk_fail(void);
_Noreturn void qn_musl___stack_chk_fail(void) { abort(); }
