// Checks that every executable named keeps an unwinding entry for each piece of its code: no
// entry of the search table may point to an empty frame description while a real one starts at
// the same address (see unwind_table.h). Exit 1 naming the file and the address when one does.
//
//   qn-unwind-check <executable>...

#include <cinttypes>
#include <cstdio>
#include <string>

#include "unwind_table.h"

int main(int argc, char** argv) {
    using namespace qn::unwind;
    if (argc < 2) {
        std::fprintf(stderr, "usage: qn-unwind-check <executable>...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        try {
            const ElfFrames f = read_elf_frames(path);
            if (!f.found) {
                std::printf("%s: no unwinding search table\n", path.c_str());
                continue;
            }
            const TableCheck c = check_table({f.eh_frame_address, f.eh_frame},
                                             {f.eh_frame_hdr_address, f.eh_frame_hdr});
            for (const Shadowed& s : c.shadowed)
                std::printf("%s: the search table's entry for 0x%" PRIx64
                            " points to an empty FDE; the code at 0x%" PRIx64 "..0x%" PRIx64
                            " has no entry, and an exception unwinding through it aborts\n",
                            path.c_str(), s.address, s.address, s.real_end);
            if (!c.shadowed.empty()) {
                status = 1;
            } else {
                std::printf("%s: %zu search-table entries, none shadowed by an empty FDE\n",
                            path.c_str(), c.entries);
            }
        } catch (const BadFrames& e) {
            std::printf("%s: %s\n", path.c_str(), e.what());
            status = 1;
        }
    }
    return status;
}
