#pragma once

// The company's own yards: storage ground at one place of the user's list, split into up to four
// blocks of numbered positions. Beside the yard: a unit standing in one position, and the install's
// answer to a yard save.

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// A holds import loads, B is storage (charges accrue per day in position), C holds empties, D holds
// chassis and gensets.
VT_DEFINE_ENUM(YardBlock, int32_t, "Vantrel.Ziverur.Application.YardBlock", (A, B, C, D))

VT_DEFINE_ENUM(YardUnitKind, int32_t, "Vantrel.Ziverur.Application.YardUnitKind", (Container, Equipment))

// A tile's state as the install judges it; the client only draws it.
VT_DEFINE_ENUM(YardDot, int32_t, "Vantrel.Ziverur.Application.YardDot", (Pass, Warn, Fail, Muted))

struct YardBlockSize {
    YardBlock Block{};
    // Positions are numbered from 1.
    int32_t Positions = 0;
};
VT_RECORD(YardBlockSize, "Vantrel.Ziverur.Application.YardBlockSize", (Block, Positions), ())

struct Yard {
    // Empty in the draft of a new yard.
    std::string Id;
    std::string Name;
    std::string PlaceLocode;
    // Each block at most once.
    vt::ReadOnlyList<YardBlockSize> Blocks;
    // Drafts from the yard editor carry none.
    std::optional<vt::DateTimeOffset> ChangedAt;

    // The configured size: the sum over the blocks, 0 for none.
    int32_t Positions() const;
};
VT_RECORD(Yard, "Vantrel.Ziverur.Application.Yard", (Id, Name, PlaceLocode, Blocks, ChangedAt), (Positions))

// One unit standing in one position of a yard.
struct YardPosition {
    std::string YardId;
    // As Yards::PositionId forms it.
    std::string Position;
    // A container number or an equipment unit number.
    std::string UnitNum;
    YardUnitKind Kind{};
    vt::DateTimeOffset GatedInAt;

    // "YardId:Position".
    std::string Id() const;
};
VT_RECORD(YardPosition, "Vantrel.Ziverur.Application.YardPosition",
          (YardId, Position, UnitNum, Kind, GatedInAt), (Id))

// The install's answer to a yard save. There is deliberately no Stored member: callers look at Refusal
// and Yard themselves. The yard editor also builds one itself to refuse a repeated block.
struct YardSaved {
    // Null when nothing was stored.
    std::optional<Application::Yard> Yard;
    std::optional<std::string> Refusal;
};
VT_RECORD(YardSaved, "Vantrel.Ziverur.Application.YardSaved", (Yard, Refusal), ())

} // namespace Vantrel::Ziverur::Application
