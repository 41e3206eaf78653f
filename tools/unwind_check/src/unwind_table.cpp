/*
 * Finds search-table entries of an ELF file that lead to an empty frame description although a
 * non-empty one starts at the same address. read_elf_frames copies .eh_frame and .eh_frame_hdr out
 * of the file with their load addresses; check_table then decodes the FDEs of the first and holds
 * the entries of the second against them. Both parse through Reader, which ties a position to the
 * section's address so that relative pointers become absolute ones. Input that cannot be parsed
 * ends in BadFrames, not in a partial result.
 */
#include "unwind_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string_view>

namespace qn::unwind {
namespace {

// DWARF pointer encodings (the low nibble is the format, the high one what it is relative to).
constexpr std::uint8_t kOmit = 0xff;
constexpr std::uint8_t kPcRel = 0x10, kDataRel = 0x30;

// Reads a section front to back; every read past its end throws.
class Reader {
public:
    Reader(Section s, std::size_t at = 0) : s_(s), at_(at) {}

    std::size_t offset() const { return at_; }
    std::uint64_t address() const { return s_.address + at_; }
    bool done() const { return at_ >= s_.bytes.size(); }
    // Any offset is accepted; one past the end makes done() true and the next read throw.
    void seek(std::size_t at) { at_ = at; }

    void skip(std::size_t n) {
        need(n);
        at_ += n;
    }
    std::uint64_t fixed(std::size_t n) {  // n <= 8
        need(n);
        std::uint64_t v = 0;
        // Little-endian: the bytes 34 12 give 0x1234. More than 8 bytes would shift beyond the
        // width of v.
        for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{s_.bytes[at_ + i]} << (8 * i);
        at_ += n;
        return v;
    }
    std::int64_t signed_fixed(std::size_t n) {
        std::uint64_t v = fixed(n);
        // Copies the value's sign bit upwards: the two bytes of 0xfffe become -2. Eight bytes need
        // no extension, and a shift by 64 would be undefined.
        if (n < 8 && (v >> (8 * n - 1)) & 1) v |= ~std::uint64_t{0} << (8 * n);
        return static_cast<std::int64_t>(v);
    }
    // Seven bits per byte, lowest first, until a byte without its top bit: 80 02 gives 256. Bits
    // beyond 64 are dropped, but their bytes are still consumed so that the position stays right.
    std::uint64_t uleb() {
        std::uint64_t v = 0;
        for (unsigned shift = 0;; shift += 7) {
            std::uint8_t b = static_cast<std::uint8_t>(fixed(1));
            if (shift < 64) v |= std::uint64_t{b & 0x7fu} << shift;
            if (!(b & 0x80)) return v;
        }
    }
    std::int64_t sleb() {
        std::uint64_t v = 0;
        unsigned shift = 0;
        std::uint8_t b;
        do {
            b = static_cast<std::uint8_t>(fixed(1));
            if (shift < 64) v |= std::uint64_t{b & 0x7fu} << shift;
            shift += 7;
        } while (b & 0x80);
        // Bit 6 of the last byte is the sign: 7e alone gives 126 with shift 7, and filling the
        // bits above makes it -2.
        if (shift < 64 && (b & 0x40)) v |= ~std::uint64_t{0} << shift;
        return static_cast<std::int64_t>(v);
    }
    std::string cstring() {
        std::string out;
        while (char c = static_cast<char>(fixed(1))) out += c;
        return out;
    }

    // A pointer in encoding `enc`; `data_base` is what DW_EH_PE_datarel is relative to.
    std::uint64_t pointer(std::uint8_t enc, std::uint64_t data_base = 0) {
        // Taken before the value is read, because a pc-relative pointer counts from the first byte
        // of its own field.
        const std::uint64_t here = address();
        std::uint64_t v;
        switch (enc & 0x0f) {
            case 0x00: v = fixed(8); break;  // absptr, 64-bit
            case 0x01: v = uleb(); break;
            case 0x02: v = fixed(2); break;
            case 0x03: v = fixed(4); break;
            case 0x04: v = fixed(8); break;
            case 0x09: v = static_cast<std::uint64_t>(sleb()); break;
            case 0x0a: v = static_cast<std::uint64_t>(signed_fixed(2)); break;
            case 0x0b: v = static_cast<std::uint64_t>(signed_fixed(4)); break;
            case 0x0c: v = fixed(8); break;
            default: throw BadFrames("unknown pointer format " + hex(enc));
        }
        // Bit 7, which marks an indirect pointer, is masked out: the result is then the address of
        // the slot, not what the slot holds.
        switch (enc & 0x70) {
            case 0x00: return v;
            // Signed formats were widened to 64 bits, so this unsigned sum can also go down:
            // 0x2000 with -0x100 gives 0x1f00.
            case kPcRel: return here + v;
            case kDataRel: return data_base + v;
            default: throw BadFrames("unknown pointer base " + hex(enc));
        }
    }

    static std::string hex(std::uint64_t v) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
        return buf;
    }

private:
    void need(std::size_t n) const {
        // The first test keeps the subtraction from wrapping after a seek past the end; comparing
        // what remains avoids an overflow of at_ + n.
        if (at_ > s_.bytes.size() || s_.bytes.size() - at_ < n)
            throw BadFrames("section at " + hex(s_.address) + " ends inside a record");
    }

    Section s_;
    std::size_t at_;
};

// The code one FDE covers, as start address and length; a range of 0 is what makes an FDE empty.
struct Fde {
    std::uint64_t begin, range;
};

// The FDE encoding of the CIE at `offset` ('R' in its augmentation; absptr without one).
std::uint8_t fde_encoding(Section eh_frame, std::size_t offset) {
    Reader r(eh_frame, offset);
    const bool wide = r.fixed(4) == 0xffffffff;  // then a 64-bit length, and a 64-bit id
    r.skip(wide ? 16 : 4);
    const std::uint8_t version = static_cast<std::uint8_t>(r.fixed(1));
    const std::string aug = r.cstring();
    if (aug.find("eh") != std::string::npos) throw BadFrames("CIE with the old \"eh\" field");
    if (version >= 4) r.skip(2);  // address size, segment size
    // These fields have varying lengths, so they must be read through, though unused, to reach the
    // augmentation data.
    r.uleb();                      // code alignment
    r.sleb();                      // data alignment
    if (version == 1) r.fixed(1);
    else r.uleb();  // return address register
    if (aug.empty() || aug[0] != 'z') return 0x00;
    r.uleb();  // augmentation data length
    // The data follows the order of the letters: with "zPLR" the personality's encoding and
    // pointer and the 'L' byte must be consumed before the byte for 'R' comes up.
    for (char c : aug.substr(1)) {
        switch (c) {
            case 'R': return static_cast<std::uint8_t>(r.fixed(1));
            case 'P': r.pointer(static_cast<std::uint8_t>(r.fixed(1))); break;
            case 'L': r.fixed(1); break;
            case 'S': case 'B': break;
            default: return 0x00;  // the rest of the data is not known to us, nor is 'R' in it
        }
    }
    return 0x00;
}

// Every FDE of .eh_frame by the address of its record.
std::map<std::uint64_t, Fde> read_fdes(Section eh_frame) {
    std::map<std::uint64_t, Fde> fdes;
    // FDEs can share a CIE, so its encoding is decoded once and kept by the CIE's offset.
    std::map<std::size_t, std::uint8_t> cie_encodings;
    Reader r(eh_frame);
    while (!r.done()) {
        const std::size_t start = r.offset();
        std::uint64_t length = r.fixed(4);
        if (length == 0) break;  // the terminator
        std::size_t id_size = 4;
        if (length == 0xffffffff) {
            length = r.fixed(8);
            id_size = 8;
        }
        const std::size_t id_at = r.offset();
        if (length > eh_frame.bytes.size() - id_at)
            throw BadFrames("record at " + Reader::hex(eh_frame.address + start) +
                            " overruns .eh_frame");
        const std::uint64_t id = r.fixed(id_size);
        // An id of 0 marks a CIE; it is passed over here and decoded when an FDE refers to it.
        if (id != 0) {
            if (id > id_at) {
                throw BadFrames("FDE at " + Reader::hex(eh_frame.address + start) +
                                " names no CIE");
            }
            // The id is the distance back from the id field itself: an FDE at offset 0x18 has that
            // field at 0x1c, so an id of 0x1c names the CIE at offset 0. A larger id would point
            // before the section.
            const std::size_t cie = id_at - id;
            auto found = cie_encodings.find(cie);
            if (found == cie_encodings.end())
                found = cie_encodings.emplace(cie, fde_encoding(eh_frame, cie)).first;
            const std::uint8_t enc = found->second;
            const std::uint64_t begin = r.pointer(enc);
            // The range is a length, so only the format bits are kept; with a pc-relative encoding
            // the full byte would add an address to it.
            const std::uint64_t range = r.pointer(enc & 0x0f);
            fdes[eh_frame.address + start] = {begin, range};
        }
        // Jumps over the rest of the record, such as its call frame instructions, which are not
        // needed here.
        r.seek(id_at + length);
    }
    return fdes;
}

}  // namespace

// Throws when an entry names no FDE in .eh_frame; otherwise `shadowed` lists the affected
// addresses in table order.
TableCheck check_table(Section eh_frame, Section eh_frame_hdr) {
    TableCheck out;
    Reader h(eh_frame_hdr);
    const std::uint64_t base = eh_frame_hdr.address;
    if (h.fixed(1) != 1) throw BadFrames(".eh_frame_hdr of an unknown version");
    const auto frame_enc = static_cast<std::uint8_t>(h.fixed(1));
    const auto count_enc = static_cast<std::uint8_t>(h.fixed(1));
    const auto table_enc = static_cast<std::uint8_t>(h.fixed(1));
    // The value is not used, but the count comes after it and its size depends on the encoding.
    if (frame_enc != kOmit) h.pointer(frame_enc, base);
    if (count_enc == kOmit || table_enc == kOmit) return out;  // no table: the unwinder searches
    out.entries = h.pointer(count_enc, base);

    const auto fdes = read_fdes(eh_frame);
    std::map<std::uint64_t, std::uint64_t> real_ends;
    // Only non-empty FDEs go in. If two start at the same address, emplace keeps the one whose
    // record comes first.
    for (const auto& [at, f] : fdes)
        if (f.range > 0) real_ends.emplace(f.begin, f.begin + f.range);

    for (std::size_t i = 0; i < out.entries; ++i) {
        // Data-relative values count from the start of .eh_frame_hdr: with base 0x4000, an offset
        // of -0x1000 gives 0x3000. A count larger than the table ends in BadFrames at the
        // section's end.
        const std::uint64_t pc = h.pointer(table_enc, base);
        const std::uint64_t fde_at = h.pointer(table_enc, base);
        const auto fde = fdes.find(fde_at);
        if (fde == fdes.end())
            throw BadFrames("entry for " + Reader::hex(pc) + " points to no FDE");
        // An empty FDE alone does no harm; it is reported only if a real one starts at the same
        // pc.
        if (fde->second.range != 0) continue;
        if (auto real = real_ends.find(pc); real != real_ends.end())
            out.shadowed.push_back({pc, real->second});
    }
    return out;
}

ElfFrames read_elf_frames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BadFrames("cannot open " + path);
    // Returns exactly n bytes or throws, since a short read sets the stream's failbit.
    auto read_at = [&](std::uint64_t at, std::size_t n) {
        std::vector<std::uint8_t> buf(n);
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(n));
        if (!in) throw BadFrames(path + " ends before offset " + Reader::hex(at + n));
        return buf;
    };
    const auto ident = read_at(0, 64);
    if (std::memcmp(ident.data(), "\x7f" "ELF", 4) != 0)
        throw BadFrames(path + " is not an ELF file");
    if (ident[4] != 2 || ident[5] != 1) throw BadFrames(path + " is not ELF64 little-endian");
    Reader e({0, ident});
    // Fixed places in the 64-byte ELF64 header: the section table's offset, then from 0x3a its
    // entry size, entry count and name-table index in a row.
    e.seek(0x28);
    const std::uint64_t shoff = e.fixed(8);
    e.seek(0x3a);
    const std::size_t shentsize = e.fixed(2);
    std::size_t shnum = e.fixed(2);
    std::size_t shstrndx = e.fixed(2);
    if (shoff == 0) return {};
    if (shentsize < 64)
        throw BadFrames(path + ": section headers of " + std::to_string(shentsize) + " bytes");
    struct Header {
        std::uint32_t name, type;
        std::uint64_t address, offset, size, link;
    };
    auto header = [&](std::size_t i) {
        // Steps by the file's own entry size but reads only the 64 bytes known here, so longer
        // entries work too.
        const auto raw = read_at(shoff + i * shentsize, 64);
        Reader r({0, raw});
        Header s;
        s.name = static_cast<std::uint32_t>(r.fixed(4));
        s.type = static_cast<std::uint32_t>(r.fixed(4));
        r.fixed(8);  // flags
        s.address = r.fixed(8);
        s.offset = r.fixed(8);
        s.size = r.fixed(8);
        s.link = r.fixed(4);
        return s;
    };
    // Entry 0 describes no real section; it holds the count and the name-table index when they do
    // not fit the header's 16-bit fields.
    const Header first = header(0);
    if (shnum == 0) shnum = first.size;        // more sections than the field holds
    if (shstrndx == 0xffff) shstrndx = first.link;
    if (shstrndx >= shnum) throw BadFrames(path + ": no section name table");
    const Header names_header = header(shstrndx);
    const auto names = read_at(names_header.offset, names_header.size);

    ElfFrames out;
    bool frame = false, hdr = false;
    for (std::size_t i = 1; i < shnum; ++i) {
        const Header s = header(i);
        // A NOBITS section has no bytes in the file, so its offset would lead to unrelated data;
        // separate debug files can carry .eh_frame this way.
        if (s.name >= names.size() || s.type == 8 /* SHT_NOBITS */) continue;
        // The length is bounded by the rest of the name table, so a last name without a zero byte
        // is not read past the end.
        const std::string_view name(reinterpret_cast<const char*>(names.data()) + s.name,
                                    ::strnlen(reinterpret_cast<const char*>(names.data()) + s.name,
                                              names.size() - s.name));
        if (name == ".eh_frame") {
            out.eh_frame = read_at(s.offset, s.size);
            out.eh_frame_address = s.address;
            frame = true;
        } else if (name == ".eh_frame_hdr") {
            out.eh_frame_hdr = read_at(s.offset, s.size);
            out.eh_frame_hdr_address = s.address;
            hdr = true;
        }
    }
    // One section without the other is not enough for the check.
    out.found = frame && hdr;
    return out;
}

}  // namespace qn::unwind
