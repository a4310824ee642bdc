// JSON throughput on a relay-like reply of about 1 MB: our reader and writer against Boost.JSON's own
// DOM on the same bytes. The reader is Boost's parser underneath, so the gap is the cost of our DOM.
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <benchmark/benchmark.h>
#include <boost/json.hpp>

#include <string>

namespace {

// Orders with stops, amounts as decimals, some names outside ASCII, nulls and flags: the shape of a
// relay reply page.
const std::string& RelayDocument() {
    // The text is built on the first call and kept until the program ends, so all benchmarks
    // measure the same bytes. Each one fetches it before its timed loop, which keeps the building
    // out of the figures.
    static const std::string text = [] {
        vt::json::Writer writer;
        writer.WriteStartObject();
        writer.WriteString("kind", "OrdersPage");
        writer.WriteNumber("page", 1);
        writer.WriteStartArray("items");
        const char* cities[] = {"Rotterdam", "Düsseldorf", "Łódź", "Göteborg", "Zürich", "Antwerpen"};
        int record = 0;
        // The size is tested between records, so no record is cut short and the text ends somewhat
        // past 1,000,000 bytes.
        while (writer.Output().size() < 1'000'000) {
            writer.WriteStartObject();
            writer.WriteNumber("id", 100000 + record);
            writer.WriteString("reference", "ORD-" + std::to_string(880000 + record * 7));
            writer.WriteString("customer",
                               record % 3 == 0 ? "Müller Spedition GmbH" : "Van den Berg Transport B.V.");
            // The amount is passed as text, so its digits are fixed here and not by formatting a
            // double. The fraction runs from 10 to 99 and so has two digits: record 10 gives
            // 1010.20, record 905 gives 1005.15.
            writer.WriteNumber("amount",
                               std::to_string(1000 + record % 900) + "." + std::to_string(10 + record % 90));
            // Weights stay between 18000 and 23999: record 200 gives 18000 + 7400 % 6000 = 19400.
            writer.WriteNumber("weightKg", 18000 + (record * 37) % 6000);
            writer.WriteBoolean("hazardous", record % 11 == 0);
            if (record % 4 == 0)
                writer.WriteNull("note");
            else
                writer.WriteString("note", "Deliver between 08:00 and 12:00; call ahead \"gate 4\".");
            writer.WriteStartArray("stops");
            for (int stop = 0; stop < 3; ++stop) {
                writer.WriteStartObject();
                writer.WriteNumber("sequence", stop);
                // The 6 must match the length of cities. Record 5 visits Antwerpen, then wraps
                // round to Rotterdam and Düsseldorf.
                writer.WriteString("city", cities[(record + stop) % 6]);
                // The small step per record varies the digits the number code has to handle:
                // record 2, stop 1 gives about 52.0252. The longitude takes just three values, one
                // per stop.
                writer.WriteNumber("latitude", 51.9 + stop * 0.125 + record * 1e-4);
                writer.WriteNumber("longitude", 4.4 + stop * 0.25);
                writer.WriteString("window", "2025-03-04T08:30:00+01:00");
                writer.WriteEndObject();
            }
            writer.WriteEndArray();
            writer.WriteStartObject("container");
            writer.WriteString("number", "MSKU" + std::to_string(1000000 + record));
            writer.WriteNumber("tare", "2250.00");
            writer.WriteBoolean("reefer", record % 5 == 0);
            writer.WriteEndObject();
            writer.WriteEndObject();
            ++record;
        }
        // Closes the array and then the root object, in reverse order of opening; the output is
        // taken only after both.
        writer.WriteEndArray();
        writer.WriteEndObject();
        return writer.TakeOutput();
    }();
    return text;
}

void OurParse(benchmark::State& state) {
    const std::string& text = RelayDocument();
    for (auto _ : state) {
        // The value lives for one pass, so freeing the tree is timed along with building it.
        vt::json::Value value = vt::json::Parse(text);
        benchmark::DoNotOptimize(value);
    }
    // Total bytes over all passes, from which the library derives a rate per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(OurParse);

void OurSerialize(benchmark::State& state) {
    const std::string& text = RelayDocument();
    // Parsed ahead of the loop, so only writing is timed. The string made in each pass is also
    // freed there, so its allocation counts.
    vt::json::Value value = vt::json::Parse(text);
    for (auto _ : state) {
        std::string out = vt::json::Serialize(value);
        benchmark::DoNotOptimize(out);
    }
    // The rate is based on the size of the source text, not of the string written, so reading and
    // writing figures share one base.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(OurSerialize);

// The same into one string kept from call to call, as a writer of one reply after another does.
void OurSerializeInto(benchmark::State& state) {
    const std::string& text = RelayDocument();
    vt::json::Value value = vt::json::Parse(text);
    std::string out;
    for (auto _ : state) {
        vt::json::Serialize(value, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(OurSerializeInto);

void BoostParse(benchmark::State& state) {
    const std::string& text = RelayDocument();
    for (auto _ : state) {
        // Built and destroyed within the pass, as in OurParse, so both parsers pay for releasing
        // their trees.
        boost::json::value value = boost::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BoostParse);

void BoostSerialize(benchmark::State& state) {
    const std::string& text = RelayDocument();
    boost::json::value value = boost::json::parse(text);
    for (auto _ : state) {
        std::string out = boost::json::serialize(value);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BoostSerialize);

// Boost's serializer into one string kept from call to call, grown as its own serialize grows one.
void BoostSerializeInto(benchmark::State& state) {
    const std::string& text = RelayDocument();
    boost::json::value value = boost::json::parse(text);
    boost::json::serializer serializer;
    std::string out;
    for (auto _ : state) {
        // A finished serializer has to be reset before it can write again. It keeps a pointer to
        // the value, which therefore has to outlive the reads below.
        serializer.reset(&value);
        // Opens the full capacity left by the previous pass for writing, so a buffer that was
        // large enough once is not allocated again.
        out.resize(out.capacity() > 0 ? out.capacity() : 4096);
        size_t length = 0;
        for (;;) {
            // Each read continues right after the bytes already written. The address is taken anew
            // each time because a resize can move the buffer.
            length += serializer.read(out.data() + length, out.size() - length).size();
            if (serializer.done()) break;
            // Doubling keeps what is written and adds as much room again: a full 4096 bytes become
            // 8192, and the next read gets the upper 4096.
            out.resize(out.size() * 2);
        }
        // Cuts the unused tail, so the string holds exactly the JSON text.
        out.resize(length);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BoostSerializeInto);

} // namespace
