// The unwinder's search table (.eh_frame_hdr) against the frame descriptions it indexes
// (.eh_frame). A linker that keeps, for one address, the entry of an empty description (a
// zero-length FDE, as g++ gives an empty ".cold" clone) while a real description starts at the
// same address leaves that real code with no entry: an exception unwinding through it aborts.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace qn::unwind {

// One loaded section: its bytes and the address they are loaded at.
struct Section {
    std::uint64_t address = 0;
    std::span<const std::uint8_t> bytes;
};

// The frame data cannot be read: truncated, an unknown pointer encoding, an entry that points
// to no description.
struct BadFrames : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A table entry for `address` that points to an empty description, while the description of
// [address, real_end) has none.
struct Shadowed {
    std::uint64_t address;
    std::uint64_t real_end;
    bool operator==(const Shadowed&) const = default;
};

struct TableCheck {
    std::size_t entries = 0;  // in the search table (0 when the file has none)
    std::vector<Shadowed> shadowed;
};

TableCheck check_table(Section eh_frame, Section eh_frame_hdr);

// The two sections of an ELF64 little-endian file, read from disk; a file without them
// (no C++ code, say) has no table to check.
struct ElfFrames {
    std::vector<std::uint8_t> eh_frame, eh_frame_hdr;
    std::uint64_t eh_frame_address = 0, eh_frame_hdr_address = 0;
    bool found = false;
};

// Throws BadFrames when the file cannot be read or is not an ELF64 little-endian file.
ElfFrames read_elf_frames(const std::string& path);

}  // namespace qn::unwind
