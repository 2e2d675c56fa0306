#pragma once

// The foundation's values and helpers under the names the stage code speaks of them, so that
// everything in namespace corvelane (the core and the app) writes `TimePoint`, `Rect` or
// `jsoncodec::put` without repeating where they come from.

#include "Foundation/AtomicFile.hpp"
#include "Foundation/Geometry.hpp"
#include "Foundation/Iso8601.hpp"
#include "Foundation/JsonCodec.hpp"
#include "Foundation/RawValue.hpp"
#include "Foundation/Time.hpp"
#include "Foundation/Uuid.hpp"

namespace corvelane {

using base::Clock;
using base::DecodeError;
using base::Durability;
using base::Point;
using base::Rect;
using base::Size;
using base::TimePoint;
using base::Uuid;

using base::addSeconds;
using base::fromUnixSeconds;
using base::iso8601;
using base::parseIso8601;
using base::readFileHead;
using base::readWholeFile;
using base::saveEncoded;
using base::secondsBetween;
using base::subtractSeconds;
using base::unixSeconds;
using base::writeFileAtomically;

using base::fromRaw;
using base::rawValue;

namespace jsoncodec = base::jsoncodec;

} // namespace corvelane
