// Data models bound to documents: variables, custom definitions, views,
// controllers, event callbacks, transforms and dirty-only refreshes.
#include <cstdint>

#include "engine_fixture.h"
#include "rml/DataModel.h"

namespace {

using uitest::EngineTest;

// The tests bind C++ variables, functions or custom definitions to a data model, load markup that
// refers to them and check the elements after a context update. Data flows from model to document
// through text, attribute, class, style and loop views, and back through controllers and event
// expressions that write to the bound variables. A change made directly in C++ reaches the views
// only after its variable is marked dirty and the context updates, whereas an assignment in an
// event expression marks its variable itself. Tests therefore set up the model first, then load,
// then update, then read.
std::string TextOf(Rml::Element* element) {
    std::string text;
    for (int i = 0; i < element->GetNumChildren(); ++i)
        if (auto* node = dynamic_cast<Rml::ElementText*>(element->GetChild(i))) text += node->GetText();
    return text;
}

// An unset property reads as an empty string, so a comparison with a missing property gives a
// plain mismatch instead of a null access.
std::string Prop(Rml::Element* element, const char* name) {
    const Rml::Property* property = element->GetProperty(name);
    return property ? property->ToString() : std::string();
}

// A table of 4 rows x 3 texts, reachable as "grid.array[row][column]" and
// as "grid.<row name>[column]"; the pointer slot carries the row number.
const char* const kRowNames[4] = {"NORTH", "SOUTH", "WEST", "EAST"};

// The leaf of the table. It has no storage behind it: the text is computed from the number carried
// in the pointer.
class CellDefinition final : public Rml::VariableDefinition {
public:
    CellDefinition() : Rml::VariableDefinition(Rml::DataVariableType::Scalar) {}
    bool Get(void* ptr, Rml::Variant& variant) override {
        // The pointer is a number and must not be dereferenced: 0 is the empty cell, any other
        // value is row * 3 + column + 1. For row 3, column 1 it is 11, and (11 - 1) / 3 = 3 with
        // (11 - 1) % 3 = 1 gives "EAST/1".
        const auto cell = reinterpret_cast<uintptr_t>(ptr);
        if (cell == 0) variant = Rml::String();
        else variant = Rml::String(kRowNames[(cell - 1) / 3]) + "/" + std::to_string((cell - 1) % 3);
        return true;
    }
};
// Variables refer to the definition by address, so it is a static object that outlives the models
// of all tests.
CellDefinition cell_definition;

class RowDefinition final : public Rml::VariableDefinition {
public:
    RowDefinition() : Rml::VariableDefinition(Rml::DataVariableType::Array) {}
    // The number of cells a data-for over a row goes through; it has to agree with the 3 in the
    // cell arithmetic.
    int Size(void*) override { return 3; }
    Rml::DataVariable Child(void* ptr, const Rml::DataAddressEntry& entry) override {
        // Here the pointer is the plain row number, so null is the first row. Only cells are
        // shifted by one, which keeps null free for the empty cell.
        const auto row = reinterpret_cast<uintptr_t>(ptr);
        // Cells outside the row read as the empty cell (0).
        const uintptr_t cell = entry.index >= 0 && entry.index < 3 ? row * 3 + static_cast<uintptr_t>(entry.index) + 1 : 0;
        return Rml::DataVariable(&cell_definition, reinterpret_cast<void*>(cell));
    }
};
RowDefinition row_definition;

class RowsDefinition final : public Rml::VariableDefinition {
public:
    RowsDefinition() : Rml::VariableDefinition(Rml::DataVariableType::Array) {}
    int Size(void*) override { return 4; }
    Rml::DataVariable Child(void*, const Rml::DataAddressEntry& entry) override {
        // Unlike a column outside its row, a row outside the table has no variable at all.
        if (entry.index < 0 || entry.index >= 4) return {};
        return Rml::DataVariable(&row_definition, reinterpret_cast<void*>(static_cast<uintptr_t>(entry.index)));
    }
};
RowsDefinition rows_definition;

class GridDefinition final : public Rml::VariableDefinition {
public:
    GridDefinition() : Rml::VariableDefinition(Rml::DataVariableType::Struct) {}
    // The struct has no value of its own: the read succeeds and leaves the variant as it was.
    bool Get(void*, Rml::Variant&) override { return true; }
    int Size(void*) override { return 4; }
    Rml::DataVariable Child(void*, const Rml::DataAddressEntry& entry) override {
        // Both ways lead to the same row variable: "array" goes on to the rows and takes an index,
        // while a row name is turned into its number here. "grid.EAST" and "grid.array[3]" both
        // end at row 3.
        if (entry.name == "array") return Rml::DataVariable(&rows_definition, nullptr);
        for (uintptr_t row = 0; row < 4; ++row)
            if (entry.name == kRowNames[row]) return Rml::DataVariable(&row_definition, reinterpret_cast<void*>(row));
        return {};
    }
};

class DataBindingTest : public EngineTest {
protected:
    Rml::DataModelConstructor Model(const char* name = "model") {
        Rml::DataModelConstructor constructor = context->CreateDataModel(name);
        EXPECT_TRUE(constructor);
        return constructor;
    }
    // Wraps the markup in a div that names the model. The model must already exist and have its
    // variables bound, and the bound values show up in the elements after the next context update.
    Rml::ElementDocument* LoadModel(const std::string& inner, const char* model = "model") {
        Rml::ElementDocument* document = Load(std::string("<div data-model=\"") + model + "\">" + inner + "</div>");
        EXPECT_NE(document, nullptr);
        if (document) document->Show();
        return document;
    }
};

TEST_F(DataBindingTest, ACustomDefinitionIsReachedByIndexAndByNameAndDataForWalksIt) {
    Rml::DataModelConstructor constructor = Model();
    // The register takes ownership of the definition and hands back a plain pointer, which the
    // variable below refers to.
    GridDefinition* grid = static_cast<GridDefinition*>(
        context->GetDataTypeRegister().AddDefinition(std::make_unique<GridDefinition>()));
    // The null pointer is fine for the root, because the grid's methods ignore it.
    ASSERT_TRUE(constructor.BindCustomDataVariable("grid", Rml::DataVariable(grid, nullptr)));
    // In "row, r : grid.array" the first name stands for the item and the second for its index.
    // The inner loop then walks `row`, the item of the outer one.
    Rml::ElementDocument* document = LoadModel(
        "<p id='by_index'>{{ grid.array[3][1] }}</p><p id='by_name'>{{ grid.EAST[1] }}</p>"
        "<p id='outside'>[{{ grid.EAST[5] }}]</p>"
        "<div id='rows'><div class='row' data-for='row, r : grid.array'>"
        "<span data-for='cell : row'>{{ r }}={{ cell }};</span></div></div>");
    context->Update();

    EXPECT_EQ(TextOf(document->GetElementById("by_index")), "EAST/1");
    EXPECT_EQ(TextOf(document->GetElementById("by_name")), TextOf(document->GetElementById("by_index")));
    // Column 5 lies outside the row, so the text comes from the empty cell and only the brackets
    // remain.
    EXPECT_EQ(TextOf(document->GetElementById("outside")), "[]");

    // Four clones before the hidden template, each with three cells.
    Rml::Element* rows = document->GetElementById("rows");
    ASSERT_EQ(rows->GetNumChildren(), 5);
    EXPECT_EQ(Prop(rows->GetChild(4), "display"), "none");
    // Three cells and the hidden template of the inner loop.
    ASSERT_EQ(rows->GetChild(2)->GetNumChildren(), 4);
    std::string row2;
    // Stops before the fourth child, the template, whose text is not part of the row.
    for (int i = 0; i < 3; ++i) row2 += TextOf(rows->GetChild(2)->GetChild(i));
    EXPECT_EQ(row2, "2=WEST/0;2=WEST/1;2=WEST/2;");
}

TEST_F(DataBindingTest, OnlyTheViewsOfADirtyVariableReadTheirVariables) {
    Rml::DataModelConstructor constructor = Model();
    int a_reads = 0, b_reads = 0, a = 1, b = 2;
    // The comma operator counts the read and then stores the value, so the counters show how often
    // the views ask.
    constructor.BindFunc("a", [&](Rml::Variant& v) { ++a_reads, v = a; });
    constructor.BindFunc("b", [&](Rml::Variant& v) { ++b_reads, v = b; });
    Rml::DataModelHandle handle = constructor.GetModelHandle();
    Rml::ElementDocument* document = LoadModel("<p id='a'>{{ a }}</p><p id='both'>{{ a + b }}</p><p id='b'>{{ b }}</p>");
    context->Update();
    // The first update evaluates each view once: `a` is read by its own view and by the sum, and
    // `b` likewise.
    EXPECT_EQ(a_reads, 2);
    EXPECT_EQ(b_reads, 2);

    a = 5;
    handle.DirtyVariable("a");
    EXPECT_TRUE(handle.IsVariableDirty("a"));
    EXPECT_FALSE(handle.IsVariableDirty("b"));
    context->Update();
    EXPECT_EQ(a_reads, 4);  // the views of "a": "a" and "a + b"
    EXPECT_EQ(b_reads, 3);  // "a + b" reads b too; the view of b alone does not refresh
    EXPECT_EQ(TextOf(document->GetElementById("a")), "5");
    EXPECT_EQ(TextOf(document->GetElementById("both")), "7");
    // The update has consumed the mark.
    EXPECT_FALSE(handle.IsVariableDirty("a"));

    // Taken as a baseline, so that the next update has to leave the global read count as it is.
    const uint64_t reads = Rml::DataVariableGetCount();
    context->Update();  // nothing dirty
    EXPECT_EQ(Rml::DataVariableGetCount(), reads);

    handle.DirtyAllVariables();
    context->Update();
    // All three views refresh: one read for `a`, two for the sum and one for `b`.
    EXPECT_EQ(Rml::DataVariableGetCount(), reads + 4);
}

// Each argument of an event expression as an event callback reads it: the
// variant's unsigned 64-bit conversion narrowed to 32 bits.
struct ArgumentCase {
    const char* argument;
    int32_t expected;
};
class EventArguments : public DataBindingTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(EventArguments, ConvertAsTheModelsReadThem) {
    Rml::DataModelConstructor constructor = Model();
    std::vector<int32_t> received;
    std::string event_type;
    constructor.BindEventCallback("pick", [&](Rml::DataModelHandle, Rml::Event& event, const Rml::VariantList& args) {
        event_type = event.GetType();
        // For -1 the 64-bit value has all bits set, and its low 32 bits are -1 again. 4294967295
        // has its low 32 bits set as well and so also arrives as -1.
        for (const Rml::Variant& v : args) received.push_back(static_cast<int32_t>(v.Get<uint64_t>()));
    });
    // The expression sits in a double-quoted attribute, so text arguments in the table use single
    // quotes.
    Rml::ElementDocument* document =
        LoadModel(std::string("<button id='b' data-event-click=\"pick(") + GetParam().argument + ")\">x</button>");
    document->GetElementById("b")->DispatchEvent("click");
    EXPECT_EQ(event_type, "click");
    // The whole list is compared, so a second call or an extra argument would fail too.
    EXPECT_EQ(received, std::vector<int32_t>{GetParam().expected});
}

// Text converts by its leading number, which makes '7px' 7 and 'abc' 0, and 3.7 loses its
// fraction. The click is dispatched without parameters, and `ev.button` then reads as 0.
INSTANTIATE_TEST_SUITE_P(Table, EventArguments,
                         ::testing::Values(ArgumentCase{"-1", -1}, ArgumentCase{"'-1'", -1}, ArgumentCase{"'abc'", 0},
                                           ArgumentCase{"'12'", 12}, ArgumentCase{"'7px'", 7}, ArgumentCase{"3.7", 3},
                                           ArgumentCase{"true", 1}, ArgumentCase{"4294967295", -1},
                                           ArgumentCase{"2 * 3 + 1", 7}, ArgumentCase{"ev.button", 0}));

TEST_F(DataBindingTest, ExpressionsPipeIntoTransformsWithArguments) {
    Rml::DataModelConstructor constructor = Model();
    int value = 4;
    Rml::String word = "dp";
    bool flag = true;
    constructor.Bind("value", &value);
    constructor.Bind("word", &word);
    constructor.Bind("flag", &flag);
    // The piped value is the first argument and those in brackets follow it, so "value |
    // scale(2.5, 2)" multiplies 4 * 2.5 * 2 = 20. Without brackets the value passes through
    // unchanged: the chain goes from 5 to 5 and then to 50.
    constructor.RegisterTransformFunc("scale", [](const Rml::VariantList& args) {
        double product = 1;
        for (const Rml::Variant& v : args) product *= v.Get<double>();
        return Rml::Variant(product);
    });
    // The logical "and" is written with entities because the expression is part of the markup.
    Rml::ElementDocument* document = LoadModel(
        "<p id='pipe'>{{ value | scale(2.5, 2) }}{{ word }}</p>"
        "<p id='chain'>{{ value + 1 | scale | scale(10) }}</p>"
        "<p id='ternary'>{{ flag &amp;&amp; value >= 4 ? 'big' : 'small' }}</p>"
        "<p id='ops'>{{ !flag || value != 4 }} {{ -value * 2 }} {{ 7 / 2 }} {{ 'a' + value }} {{ (1 + 2) * 3 }}</p>");
    context->Update();
    EXPECT_EQ(TextOf(document->GetElementById("pipe")), "20dp");
    EXPECT_EQ(TextOf(document->GetElementById("chain")), "50");
    EXPECT_EQ(TextOf(document->GetElementById("ternary")), "big");
    // With `flag` true and `value` 4 both sides of the "or" are false. Division is not cut to
    // integers, and adding a number to text appends it.
    EXPECT_EQ(TextOf(document->GetElementById("ops")), "false -8 3.5 a4 9");
    // A transform registered by one model is seen by the next one of the context.
    Rml::DataModelConstructor second = context->CreateDataModel("second");
    int three = 3;
    second.Bind("three", &three);
    Rml::ElementDocument* other = LoadModel("<p id='shared'>{{ three | scale(3) }}</p>", "second");
    context->Update();
    EXPECT_EQ(TextOf(other->GetElementById("shared")), "9");
}

TEST_F(DataBindingTest, DataCheckedAndDataValueGoBothWays) {
    Rml::DataModelConstructor constructor = Model();
    bool enabled = true;
    Rml::String choice = "b";
    Rml::String name = "pat";
    constructor.Bind("enabled", &enabled);
    constructor.Bind("choice", &choice);
    constructor.Bind("name", &name);
    Rml::DataModelHandle handle = constructor.GetModelHandle();
    Rml::ElementDocument* document = LoadModel(
        "<input id='box' type='checkbox' data-checked='enabled'/>"
        "<input id='ra' type='radio' name='r' value='a' data-checked='choice'/>"
        "<input id='rb' type='radio' name='r' value='b' data-checked='choice'/>"
        "<input id='field' type='text' data-value='name'/>");
    context->Update();
    Rml::Element* box = document->GetElementById("box");
    EXPECT_TRUE(box->IsPseudoClassSet("checked"));
    EXPECT_TRUE(document->GetElementById("rb")->IsPseudoClassSet("checked"));
    EXPECT_FALSE(document->GetElementById("ra")->IsPseudoClassSet("checked"));
    EXPECT_EQ(document->GetElementById("field")->GetAttribute<Rml::String>("value", ""), "pat");

    // The click writes straight through to the bound variable, with no context update in between.
    box->DispatchEvent("click");
    EXPECT_FALSE(enabled);
    // A radio button stores its own value attribute in the variable, here "a".
    document->GetElementById("ra")->DispatchEvent("click");
    EXPECT_EQ(choice, "a");

    // The model cannot notice plain C++ assignments, so each variable has to be marked before the
    // update.
    enabled = true;
    choice = "b";
    name = "lee";
    handle.DirtyVariable("enabled");
    handle.DirtyVariable("choice");
    handle.DirtyVariable("name");
    context->Update();
    EXPECT_TRUE(box->IsPseudoClassSet("checked"));
    EXPECT_TRUE(document->GetElementById("rb")->IsPseudoClassSet("checked"));
    EXPECT_FALSE(document->GetElementById("ra")->IsPseudoClassSet("checked"));
    EXPECT_EQ(document->GetElementById("field")->GetAttribute<Rml::String>("value", ""), "lee");

    Rml::Element* field = document->GetElementById("field");
    // The new text travels in the event's "value" parameter, from where it is written to the bound
    // string.
    field->DispatchEvent("change", {{"value", Rml::Variant(Rml::String("kim"))}});
    EXPECT_EQ(name, "kim");
}

TEST_F(DataBindingTest, ViewsSetDisplayVisibilityClassesAttributesAndStyles) {
    Rml::DataModelConstructor constructor = Model();
    int count = 0;
    constructor.Bind("count", &count);
    Rml::DataModelHandle handle = constructor.GetModelHandle();
    Rml::ElementDocument* document = LoadModel(
        "<div id='if' data-if='count > 0'/><div id='vis' data-visible='count == 2'/>"
        "<div id='cls' data-class-many='count >= 2'/><div id='attr' data-attr-title=\"'n' + count\"/>"
        "<div id='sty' data-style-width=\"count * 10 + 'px'\"/>");
    context->Update();
    Rml::Element* if_element = document->GetElementById("if");
    // At 0 the conditions "count > 0" and "count == 2" are both false: data-if takes the element
    // out of the layout, while data-visible only hides it.
    EXPECT_EQ(Prop(if_element, "display"), "none");
    EXPECT_EQ(Prop(document->GetElementById("vis"), "visibility"), "hidden");
    EXPECT_FALSE(document->GetElementById("cls")->IsClassSet("many"));
    EXPECT_EQ(document->GetElementById("attr")->GetAttribute<Rml::String>("title", ""), "n0");

    count = 2;
    handle.DirtyVariable("count");
    context->Update();
    // Only the absence of "none" is checked, since data-if does not pick the display that the
    // element gets back.
    EXPECT_NE(Prop(if_element, "display"), "none");
    EXPECT_EQ(Prop(document->GetElementById("vis"), "visibility"), "visible");
    EXPECT_TRUE(document->GetElementById("cls")->IsClassSet("many"));
    EXPECT_EQ(document->GetElementById("attr")->GetAttribute<Rml::String>("title", ""), "n2");
    // The product is formed first and the unit is then appended: 2 * 10 + 'px' gives "20px".
    EXPECT_EQ(Prop(document->GetElementById("sty"), "width"), "20px");
}

TEST_F(DataBindingTest, DataForFollowsTheListSizeAndEventsAssignVariables) {
    Rml::DataModelConstructor constructor = Model();
    Rml::StringList names = {"x", "y"};
    int picked = -1;
    EXPECT_FALSE(constructor.Bind("names", &names));  // the list type is not registered yet
    // Registering the type makes the same Bind call, refused just before, succeed.
    EXPECT_TRUE(constructor.RegisterArray<Rml::StringList>());
    EXPECT_TRUE(constructor.Bind("names", &names));
    constructor.Bind("picked", &picked);
    Rml::DataModelHandle handle = constructor.GetModelHandle();
    // Each copy evaluates "picked = i" with its own index, so a click on the second one assigns 1.
    Rml::ElementDocument* document = LoadModel(
        "<div id='list'><p data-for='n, i : names' data-event-click='picked = i'>{{ i }}:{{ n }}</p></div>"
        "<p id='picked'>{{ picked }}</p>");
    context->Update();
    Rml::Element* list = document->GetElementById("list");
    // Two copies and the hidden template, which stays the last child as the list changes size.
    ASSERT_EQ(list->GetNumChildren(), 3);
    EXPECT_EQ(TextOf(list->GetChild(1)), "1:y");

    list->GetChild(1)->DispatchEvent("click");
    EXPECT_EQ(picked, 1);
    context->Update();  // an assignment marks its variable
    EXPECT_EQ(TextOf(document->GetElementById("picked")), "1");

    // Shrinking removes the surplus copy, and the one that stays must show the new text. Growing
    // to three afterwards adds copies in front of the template.
    names = {"only"};
    handle.DirtyVariable("names");
    context->Update();
    ASSERT_EQ(list->GetNumChildren(), 2);
    EXPECT_EQ(TextOf(list->GetChild(0)), "0:only");
    names = {"a", "b", "c"};
    handle.DirtyVariable("names");
    context->Update();
    ASSERT_EQ(list->GetNumChildren(), 4);
    EXPECT_EQ(TextOf(list->GetChild(2)), "2:c");
}

// The copies of an input hold what the input makes for itself once: the
// text it shows, and for a range one fill and one handle.
TEST_F(DataBindingTest, DataForCopiesOfARangeHoldOneFillAndOneHandle) {
    Rml::DataModelConstructor constructor = Model();
    Rml::StringList names = {"x", "y"};
    EXPECT_TRUE(constructor.RegisterArray<Rml::StringList>());
    EXPECT_TRUE(constructor.Bind("names", &names));
    Rml::ElementDocument* document =
        LoadModel("<div id='list'><input data-for='n : names' type='range' min='0' max='10' value='5'/></div>");
    context->Update();
    Rml::Element* list = document->GetElementById("list");
    ASSERT_EQ(list->GetNumChildren(), 3);  // two copies before the hidden template
    // The range covers the hidden template as well. A copy that took over the template's children
    // and then made its own would list the tags twice.
    for (int i = 0; i < 3; ++i) {
        std::vector<std::string> tags;
        for (int c = 0; c < list->GetChild(i)->GetNumChildren(); ++c) tags.push_back(list->GetChild(i)->GetChild(c)->GetTagName());
        EXPECT_EQ(tags, (std::vector<std::string>{"#text", "rangefill", "rangehandle"})) << i;
    }
}

TEST_F(DataBindingTest, ModelsAndBindingsRefuseDuplicates) {
    Rml::DataModelConstructor constructor = Model();
    // A refused creation shows as a constructor that converts to false.
    EXPECT_FALSE(context->CreateDataModel("model"));
    int value = 0;
    EXPECT_TRUE(constructor.Bind("v", &value));
    EXPECT_FALSE(constructor.Bind("v", &value));
    EXPECT_FALSE(constructor.BindFunc("v", [](Rml::Variant&) {}));
    // Variables, functions and event callbacks share one set of names within a model, so a
    // callback cannot reuse the name of a variable.
    EXPECT_FALSE(constructor.BindEventCallback("v", [](Rml::DataModelHandle, Rml::Event&, const Rml::VariantList&) {}));
    EXPECT_TRUE(context->GetDataModel("model"));
    EXPECT_TRUE(context->RemoveDataModel("model"));
    // Removing the model frees its name for a new one.
    EXPECT_TRUE(context->CreateDataModel("model"));
}

TEST_F(DataBindingTest, TheStrictDiagnosticListsUnknownVariablesAndDataAttributes) {
    Rml::DataModelConstructor constructor = Model();
    int known = 0;
    constructor.Bind("known", &known);
    // Besides the bound `known`, the markup holds one unknown name of each kind: a variable, a
    // data attribute, a transform, an event callback and a model.
    Rml::ElementDocument* document = LoadModel(
        "<p data-if='known &amp;&amp; missing' data-colour='known'>{{ known | nowhere }}</p>"
        "<button data-event-click='no_callback(1)'/><div data-model='ghost'/>");
    ASSERT_NE(document, nullptr);
    std::vector<std::string> found;
    for (const Rml::Diagnostic& d : Rml::DiagnoseDocument(*document)) found.push_back(d.name);
    // The order is compared as well: "data-colour" comes before "missing" although it is written
    // after the condition. `known` must not appear, despite being used three times.
    EXPECT_EQ(found, (std::vector<std::string>{"data-colour", "missing", "nowhere", "no_callback", "ghost"}));
}

}  // namespace
