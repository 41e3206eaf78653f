#include "unwind_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qn::unwind;
using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, std::uint64_t v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct FdeSpec {
    std::uint64_t begin, range;
};

// .eh_frame with one CIE and the given FDEs, and a search table whose entries point to the FDEs
// `entries` names (by index, in that order), laid out as a linker lays them out.
struct Frames {
    static constexpr std::uint64_t kFrameAt = 0x2000, kHdrAt = 0x1000;
    Bytes frame, hdr;
    std::vector<std::uint64_t> fde_at;

    // `pc_relative`: FDE pointers as g++ writes them (pcrel sdata4, augmentation "zR");
    // otherwise absolute 8-byte pointers (no augmentation). `wide`: records with the 64-bit
    // length form.
    Frames(const std::vector<FdeSpec>& fdes, const std::vector<std::size_t>& entries,
           bool pc_relative = true, bool wide = false) {
        const std::size_t cie_at = frame.size();
        Bytes cie = {1};  // version
        if (pc_relative) cie.insert(cie.end(), {'z', 'R', 0});
        else cie.push_back(0);
        cie.insert(cie.end(), {1, 0x78, 16});  // code align 1, data align -8, return register 16
        if (pc_relative) cie.insert(cie.end(), {1, 0x1b});
        record(cie, 0, wide);
        for (const FdeSpec& f : fdes) {
            const std::size_t start = frame.size();
            const std::size_t id_at = start + (wide ? 12 : 4);
            Bytes body;
            const std::size_t body_at = id_at + (wide ? 8 : 4);
            if (pc_relative) {
                put(body, f.begin - (kFrameAt + body_at), 4);
                put(body, f.range, 4);
            } else {
                put(body, f.begin, 8);
                put(body, f.range, 8);
            }
            body.push_back(0);  // no instructions
            record(body, id_at - cie_at, wide);
            fde_at.push_back(kFrameAt + start);
        }
        put(frame, 0, 4);

        // Frame pointer pcrel sdata4, count udata4, table datarel sdata4.
        hdr = {1, 0x1b, 0x03, 0x3b};
        put(hdr, kFrameAt - (kHdrAt + 4), 4);
        put(hdr, entries.size(), 4);
        for (std::size_t i : entries) {
            put(hdr, fdes[i].begin - kHdrAt, 4);
            put(hdr, fde_at[i] - kHdrAt, 4);
        }
    }

    void record(const Bytes& body, std::uint64_t id, bool wide) {
        if (wide) {
            put(frame, 0xffffffff, 4);
            put(frame, body.size() + 8, 8);
            put(frame, id, 8);
        } else {
            put(frame, body.size() + 4, 4);
            put(frame, id, 4);
        }
        frame.insert(frame.end(), body.begin(), body.end());
    }

    TableCheck check() const { return check_table({kFrameAt, frame}, {kHdrAt, hdr}); }
};

// Every case has the start-up code's description at 0x400..0x480 as entry 0.
TEST(UnwindTable, FindsTheEmptyDescriptionsThatHideRealCode) {
    struct Case {
        const char* name;
        std::vector<FdeSpec> fdes;
        std::vector<std::size_t> entries;
        std::vector<Shadowed> shadowed;
        bool pc_relative = true, wide = false;
    };
    const std::vector<Case> cases = {
        // The fault: LLD keeps one entry per address, and it is the empty clone's.
        {"empty clone's entry at real cold code", {{0x400, 0x80}, {0x700, 0}, {0x700, 0x10}},
         {0, 1}, {{0x700, 0x710}}},
        {"the real description's entry kept", {{0x400, 0x80}, {0x700, 0}, {0x700, 0x10}},
         {0, 2}, {}},
        {"both entries kept, empty one first", {{0x400, 0x80}, {0x700, 0}, {0x700, 0x10}},
         {0, 1, 2}, {{0x700, 0x710}}},
        {"an empty description alone at its address", {{0x400, 0x80}, {0x700, 0}}, {0, 1}, {}},
        // Real code ending where the empty clone sits does not start there.
        {"real code ending at the empty one", {{0x400, 0x80}, {0x6f0, 0x10}, {0x700, 0}},
         {0, 1, 2}, {}},
        {"two shadowed entries",
         {{0x400, 0x80}, {0x700, 0}, {0x700, 0xfa}, {0x900, 0}, {0x900, 0x10}},
         {0, 1, 3}, {{0x700, 0x7fa}, {0x900, 0x910}}},
        {"absolute pointers", {{0x400, 0x80}, {0x700, 0}, {0x700, 0x10}}, {0, 1},
         {{0x700, 0x710}}, false},
        {"64-bit record lengths", {{0x400, 0x80}, {0x700, 0}, {0x700, 0x10}}, {0, 1},
         {{0x700, 0x710}}, true, true},
        // Code below .eh_frame: pc-relative offsets that are negative.
        {"code far below the frames", {{0x400, 0x80}, {0x10, 0}, {0x10, 0x20}}, {2, 0, 1},
         {{0x10, 0x30}}},
    };
    for (const Case& c : cases) {
        const Frames f(c.fdes, c.entries, c.pc_relative, c.wide);
        const TableCheck got = f.check();
        EXPECT_EQ(got.entries, c.entries.size()) << c.name;
        EXPECT_EQ(got.shadowed, c.shadowed) << c.name;
    }
}

TEST(UnwindTable, RefusesFramesItCannotRead) {
    const Frames good({{0x400, 0x80}, {0x700, 0}}, {0, 1});
    struct Case {
        const char* name;
        Bytes frame, hdr;
    };
    Bytes cut_table = good.hdr;
    cut_table.resize(cut_table.size() - 3);
    Bytes stray_entry = good.hdr;
    stray_entry[stray_entry.size() - 4] ^= 0x01;  // the last entry's FDE address, one byte off
    Bytes odd_encoding = good.hdr;
    odd_encoding[3] = 0x3d;  // table format 0xd: none
    Bytes overrun = good.frame;
    overrun[0] = 0xf0;  // the CIE's length beyond the section
    Bytes version = good.hdr;
    version[0] = 2;
    const std::vector<Case> cases = {
        {"table cut short", good.frame, cut_table},
        {"entry pointing between records", good.frame, stray_entry},
        {"unknown table encoding", good.frame, odd_encoding},
        {"record longer than the section", overrun, good.hdr},
        {"unknown header version", good.frame, version},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(check_table({Frames::kFrameAt, c.frame}, {Frames::kHdrAt, c.hdr}), BadFrames)
            << c.name;
    }
}

TEST(UnwindTable, AHeaderWithoutTableHasNothingToCheck) {
    Frames f({{0x400, 0x80}, {0x700, 0}, {0x700, 0x10}}, {});
    f.hdr[2] = 0xff;  // no count, so no table
    f.hdr[3] = 0xff;
    f.hdr.resize(8);
    EXPECT_EQ(f.check().entries, 0u);
    EXPECT_TRUE(f.check().shadowed.empty());
}

// The built code itself: exceptions thrown through std::function (the shape the desktop's
// readers use) and through objects with destructors still reach their handlers.
struct Counted {
    int& alive;
    explicit Counted(int& a) : alive(a) { ++alive; }
    ~Counted() { --alive; }
};

struct Failure {
    int code;
};

int call_through(const std::function<int(int)>& f, int x, int& alive) {
    Counted guard(alive);
    std::vector<std::string> held(3, std::string(40, 'x'));  // landing pads that free memory
    return f(x) + static_cast<int>(held.size());
}

TEST(UnwindTable, ExceptionsThroughFunctionObjectsReachTheirHandlers) {
    struct Case {
        const char* name;
        std::function<int(int)> f;
        int caught;  // the code its handler sees; 0 when it returns
    };
    const std::vector<Case> cases = {
        {"returns", [](int x) { return x; }, 0},
        {"throws a value", [](int x) -> int { throw Failure{x}; }, 5},
        {"throws from a nested function object",
         [](int x) -> int {
             std::function<int(int)> inner = [](int y) -> int { throw Failure{y + 1}; };
             return inner(x);
         },
         6},
    };
    for (const Case& c : cases) {
        int alive = 0;
        int caught = 0;
        try {
            EXPECT_EQ(call_through(c.f, 5, alive), 8) << c.name;
        } catch (const Failure& e) {
            caught = e.code;
        }
        EXPECT_EQ(caught, c.caught) << c.name;
        EXPECT_EQ(alive, 0) << c.name;
    }
}

}  // namespace
