#pragma once

// What every reference layer of the ziverur map does on a request: nothing below its zoom; otherwise
// one port call with the map's box and whole zoom, and each returned record made into its features.
// A record whose geometry or properties do not read is skipped and counted, so that one bad record
// does not blank the layer; a failing port call fails the request, and the map element waits before
// it asks that layer again. An answer the install cut at its cap (its last record says so) leaves the
// source cut until the next answer, so that the layer panel can ask the user to zoom in. Sources are made with std::make_shared: a request keeps its source alive
// until it completes.

#include "Toolkit/Maps/IMapFeatures.h"
#include "Ziverur/Application/IMapQueries.h"
#include "Ziverur/Presentation/MapFeatureBuilder.h"

#include "vt/collections.h"
#include "vt/task.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace Vantrel::Ziverur::Presentation {

template <class Record>
class ReferenceFeatures : public Maps::IMapFeatures,
                          public std::enable_shared_from_this<ReferenceFeatures<Record>> {
public:
    vt::Task<Maps::MapFeatures> FeaturesInAsync(Maps::GeoBounds bounds, double zoom,
                                                vt::CancellationToken cancellation = {}) override {
        // Strictly below the threshold nothing is asked; a zoom that is not a number is not below it.
        if (zoom < m_minZoom || !Asks()) {
            auto none = Maps::MapFeatures::Empty();
            Note({}, none);
            return vt::Task<Maps::MapFeatures>::FromResult(std::move(none));
        }
        return Run(this->shared_from_this(), bounds, zoom, std::move(cancellation));
    }

    double MinZoom() const { return m_minZoom; }
    bool LastAnswerCut() const override { return m_cut.load(std::memory_order_relaxed); }
    // The records the install sent that could not be drawn, since the source was made.
    int64_t Skipped() const { return m_skipped.load(std::memory_order_relaxed); }

protected:
    // The port operation that answers a layer with its box and whole zoom.
    using Operation = vt::Task<vt::ReadOnlyList<Record>> (Application::IMapQueries::*)(
        Vantrel::Application::GeoBounds, int32_t, vt::CancellationToken);

    ReferenceFeatures(std::shared_ptr<Application::IMapQueries> port, double minZoom,
                      Operation operation = nullptr)
        : m_port(std::move(port)), m_minZoom(minZoom), m_operation(operation) {}

    // The operation given at construction; a layer whose operation takes more overrides this.
    virtual vt::Task<vt::ReadOnlyList<Record>> Ask(Application::IMapQueries& port,
                                                   Vantrel::Application::GeoBounds viewport, int32_t zoom,
                                                   vt::CancellationToken cancellation) {
        return (port.*m_operation)(viewport, zoom, std::move(cancellation));
    }
    // All features of one record, in order; throws when its geometry or properties do not read.
    virtual MapFeatureBuilder::Features Build(const Record& record) const = 0;

    // Whether a request at a zoom from the threshold on asks the port at all.
    virtual bool Asks() const { return true; }

    // Every record's features made by `make`, in order; a record that throws adds none of its parts
    // and is counted.
    template <class Make> Maps::MapFeatures Collect(const vt::ReadOnlyList<Record>& records, Make&& make) {
        std::vector<std::shared_ptr<const Maps::MapFeature>> features;
        for (const auto& record : records) {
            try {
                auto built = make(record);
                features.insert(features.end(), std::make_move_iterator(built.begin()),
                                std::make_move_iterator(built.end()));
            } catch (const std::exception&) {
                m_skipped.fetch_add(1, std::memory_order_relaxed);
            }
        }
        return Maps::MapFeatures(std::move(features));
    }

    Application::IMapQueries& Port() const { return *m_port; }
    // Keeps whether an answer was cut (its last record says so) and tells the layer what it answered
    // and drew; a request that asks nothing answers no records.
    void Note(const vt::ReadOnlyList<Record>& records, const Maps::MapFeatures& features) {
        m_cut.store(!records.empty() && records[records.size() - 1].More, std::memory_order_relaxed);
        Answered(records, features);
    }
    // Called with every answer and the features made of it, on the thread the answer arrived on.
    virtual void Answered(const vt::ReadOnlyList<Record>&, const Maps::MapFeatures&) {}

private:
    static vt::Task<Maps::MapFeatures> Run(std::shared_ptr<ReferenceFeatures> self, Maps::GeoBounds bounds,
                                           double zoom, vt::CancellationToken cancellation) {
        auto records = co_await self->Ask(*self->m_port, MapFeatureBuilder::Viewport(bounds),
                                          MapFeatureBuilder::WholeZoom(zoom), cancellation);
        auto features = self->Collect(records, [&](const Record& record) { return self->Build(record); });
        self->Note(records, features);
        co_return features;
    }

    std::shared_ptr<Application::IMapQueries> m_port;
    double m_minZoom;
    Operation m_operation;
    std::atomic<int64_t> m_skipped{0};
    std::atomic<bool> m_cut{false};
};

} // namespace Vantrel::Ziverur::Presentation
