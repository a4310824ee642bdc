#pragma once

// Loads the street scene around an eye point: the buildings and the roads of each class within 400 m
// of it, read at zoom 16 through the map port, the road classes one after the other. A building or
// road whose geometry or properties do not read is left out and counted, so that one bad record does
// not empty the whole view; a failed or cancelled port call fails the load.

#include "Toolkit/Geography/GeoPoint.h"
#include "Ziverur/Application/IMapQueries.h"
#include "Ziverur/Presentation/StreetScene.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string_view>

namespace Vantrel::Ziverur::Presentation {

class StreetSceneSource final {
public:
    StreetSceneSource() = delete;

    static constexpr double HalfSideMetres = 400;
    static constexpr int32_t Zoom = 16;

    static vt::Task<StreetScene> LoadAsync(std::shared_ptr<Application::IMapQueries> port, Maps::GeoPoint at,
                                           vt::CancellationToken cancellation = {});

    // The square around the eye, as the port takes it.
    static Vantrel::Application::GeoBounds Box(Maps::GeoPoint at);
    // A "height_m" value in metres: an invariant number with optional blanks, sign, decimal point and
    // exponent, and no thousands separators; anything else, or a number that is not finite, is unknown.
    static std::optional<double> Height(std::string_view text);
};

} // namespace Vantrel::Ziverur::Presentation
