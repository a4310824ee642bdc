/*
 * Pins how form JSON is read into a document and written back. The tests feed small texts to
 * FormJson::Deserialize, either directly or through two helpers, one returning the failure message
 * and the other the root node. They cover key case, refusals, defaults, limits, the move of old
 * outputs to events, and a round trip through Serialize.
 */
#include "Markup/FormDocument.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>

namespace Vantrel::Markup {
namespace {

// Returns "(read)" when the text parses, so a test can tell success from a message. Exceptions
// other than JsonException are not caught.
std::string JsonFailure(const std::string& text) {
    try {
        FormJson::Deserialize(text);
    } catch (const vt::JsonException& e) {
        return e.Message();
    }
    return "(read)";
}

// The root is dereferenced unchecked, so the argument must be a node and not null, which would
// leave the optional empty.
MarkupNode Root(const std::string& rootJson) {
    return *FormJson::Deserialize("{\"root\":" + rootJson + "}").Root;
}

TEST(FormDocument, NodeKeysAreReadInAnyCase) {
    for (const char* text :
         {R"({"Type":"Label","NAME":"a","Properties":{"text":"x"},"BIND":{"Text":"t"},"Children":[]})",
          R"({"type":"Label","name":"a","properties":{"text":"x"},"bind":{"Text":"t"},"children":[]})"}) {
        const auto node = Root(text);
        EXPECT_EQ(node.Type, "Label");
        EXPECT_EQ(node.Name, "a");
        // Property and bind names are looked up in any case as well, not just the node's own keys.
        ASSERT_NE(node.Properties.Find("TEXT"), nullptr);
        EXPECT_EQ(node.Properties.Find("text")->GetString(), "x");
        EXPECT_EQ(*node.Bind.Find("text"), "t");
    }
}

TEST(FormDocument, RefusedNodesSayWhy) {
    const struct {
        const char* root;
        const char* message;
    } cases[] = {
        {R"({"type":"Grid","children":{}})", "'children' must be an array of nodes."},
        {R"({"type":"Grid","properties":null})", "'properties' must be an object."},
        {R"({"type":"Grid","bind":null})", "'bind' must be an object of property \u2192 attribute."},
        {R"({"type":null})", "A form node is missing its 'type'."},
        {R"({"name":"x"})", "A form node is missing its 'type'."},
        {R"({"type":"Grid","children":[null]})", "A form node must be an object."},
    };
    // Just the start of the message is compared, which leaves what follows the sentence open.
    for (const auto& c : cases)
        EXPECT_TRUE(JsonFailure(std::string("{\"root\":") + c.root + "}").starts_with(c.message)) << c.root;
    EXPECT_TRUE(JsonFailure("null").starts_with("The document is not a form.")) << JsonFailure("null");
    // A value of the wrong kind is reported by the type that was wanted: a quoted "1" is not
    // accepted as a number.
    EXPECT_TRUE(JsonFailure(R"({"version":"1"})").find("System.Int32") != std::string::npos);
    EXPECT_TRUE(JsonFailure(R"({"root":{"type":"Grid","bind":{"Text":5}}})").find("System.String") !=
                std::string::npos);
    EXPECT_TRUE(JsonFailure(R"({"root":{"type":"Grid",}})").size() > 0);
    EXPECT_NE(JsonFailure("{\"root\":{\"type\":\"Grid\"} // c\n}"), "(read)") << "comments are refused";
}

TEST(FormDocument, MapsKeepFirstKeyAndLastValue) {
    const auto node = Root(R"({"type":"Label","properties":{"Text":"a","text":"b"},"bind":{"Text":null},
        "children":null,"comment":"ignored","_derived":{"x":1}})");
    // "Text" and "text" are one key: the entry keeps the first spelling, "Text", and takes the
    // later value, "b".
    ASSERT_EQ(node.Properties.Size(), 1u);
    EXPECT_EQ(node.Properties.begin()->first, "Text");
    EXPECT_EQ(node.Properties.begin()->second.GetString(), "b");
    // A null bind value reads as an empty string and null children as an empty list, although a
    // null bind or properties object is refused.
    EXPECT_EQ(*node.Bind.Find("text"), "");
    EXPECT_TRUE(node.Children.empty());
}

TEST(FormDocument, DefaultsAndNullRoot) {
    const auto document = FormJson::Deserialize(R"({"_derived":1})");
    EXPECT_EQ(document.Version, 1);
    // A missing root gives a node with an empty type, whereas an explicit null gives no root at
    // all. Code that reads Root has to handle both.
    ASSERT_TRUE(document.Root.has_value());
    EXPECT_TRUE(document.Root->Type.empty());
    EXPECT_FALSE(FormJson::Deserialize(R"({"root":null})").Root.has_value());
    EXPECT_EQ(FormJson::Deserialize(R"({"Version":3})").Version, 3);
}

TEST(FormDocument, DepthAndSizeAreCapped) {
    std::string deep = "{\"root\":";
    // One round opens an object and an array, so 80 rounds put the label under 160 open levels
    // besides the document's own.
    for (int i = 0; i < 80; ++i)
        deep += "{\"type\":\"Grid\",\"children\":[";
    deep += "{\"type\":\"Label\"}";
    for (int i = 0; i < 80; ++i)
        deep += "]}";
    deep += "}";
    EXPECT_NE(JsonFailure(deep), "(read)");
    // The value alone fills MaxBytes, and the 13 characters of JSON around it take the text over
    // the cap.
    std::string big = "{\"entity\":\"" + std::string(FormJson::MaxBytes, 'a') + "\"}";
    EXPECT_NE(JsonFailure(big), "(read)");
}

TEST(FormDocument, OldOutputsBecomeEvents) {
    const auto document = FormJson::Deserialize(R"({"root":{"type":"Grid"},
        "outputs":[{"name":"clicked","raisedBy":"ok"},{"name":"value","readsFrom":"box.Text"},{"name":"Saved","raisedBy":"save"}],
        "events":[{"name":"saved","raisedBy":"x"}]})");
    ASSERT_TRUE(document.Outputs.has_value());
    // Outputs with raisedBy leave this list. "clicked" is appended to the events, "Saved" is
    // dropped because "saved" is already there in another case, and "value", which has readsFrom,
    // stays.
    ASSERT_EQ(document.Outputs->size(), 1u);
    EXPECT_EQ((*document.Outputs)[0].Name, "value");
    ASSERT_EQ(document.Events->size(), 2u);
    EXPECT_EQ((*document.Events)[1].Name, "clicked");
    EXPECT_EQ((*document.Events)[1].RaisedBy, "ok");

    auto only = FormJson::Deserialize(R"({"outputs":[{"name":"a","raisedBy":"b"}]})");
    // When the move takes the last output the list becomes absent, not empty.
    EXPECT_FALSE(only.Outputs.has_value());
    EXPECT_THROW(ComponentContractRules::Migrate(nullptr), vt::ArgumentNullException);
}

TEST(FormDocument, RoundTripsEveryMember) {
    const std::string text = R"({"version":2,"entity":"order",
        "root":{"type":"Grid","name":"g","properties":{"columns":["*","120"],"background":"$token:Surface","n":1.5,"on":true,"z":null},
                "bind":{"Text":"title"},"children":[{"type":"Label","properties":{"text":"Hi"}}]},
        "inputs":[{"name":"title","bindsTo":"t.Text","type":"string","default":"x","description":"d"}],
        "outputs":[{"name":"value","readsFrom":"box.Text","type":"string"}],
        "events":[{"name":"clicked","raisedBy":"ok"}],
        "layout":{"pattern":"entity-main-view","regionInputs":{"header":{"title":"T"}},"slot":"body"},
        "logic":{"connectors":["c"],"events":[{"control":"ok","event":"Click","action":"save"}],
                 "actions":[{"name":"save","kind":"http","inputs":{"a":"b"},"args":{"x":"y"}}]}})";
    const auto first = FormJson::Deserialize(text);
    const auto written = FormJson::Serialize(first);
    const auto second = FormJson::Deserialize(written);
    // The written text may differ from the input in form, so the documents are compared first.
    // Writing the second one must then give the same text again, which shows that the output is
    // stable.
    EXPECT_EQ(first, second) << written;
    EXPECT_EQ(FormJson::Serialize(second), written);
}

// An empty name is left out just like empty properties, bindings and children, so nothing but the
// type is written.
TEST(FormDocument, MinimalNodeWritesTypeAlone) {
    vt::json::Writer writer;
    MarkupNode node;
    node.Type = "Label";
    node.Name = "";
    MarkupNodeConverter::Write(writer, node);
    EXPECT_EQ(writer.Output(), R"({"type":"Label"})");
}

} // namespace
} // namespace Vantrel::Markup
