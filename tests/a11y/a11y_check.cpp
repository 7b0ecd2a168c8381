// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the program's window over AT-SPI, as a screen reader does, and checks
// what its user would hear: the window, the five boxes with their labels,
// hints and texts, the buttons, the check box and the two panels, and that no
// failure report or other window is up. Then works the window the same way:
// types coefficients, presses a button and reads the roots back.
//
// It starts nothing: it checks the program already on the accessibility bus,
// be it the build's or an installed one started from its desktop entry.
//
//   kvadrat_a11y_check --assignment FILE [--timeout-ms N] [--app NAME]
//                      [--title TEXT] [--read-only] [--close]
//
// --read-only  reads and checks, presses and types nothing
// --close      at the end asks the window to close, as a window manager
//              does (X11 only); the program's exit is the caller's to see
//
// Each part of the window is a test, each control a row (gtest's flags
// such as --gtest_filter come on top). Exit status 0 when everything
// matched, 1 on a mismatch or when the program did not show up, 2 for a bad
// command line.
#include <atspi/atspi.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "../x11/x11_close.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using kvadrat::test::Atom;
using kvadrat::test::SendDeleteWindow;

// --- small owners for GLib's objects and strings

struct Unref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <class T>
using Owned = std::unique_ptr<T, Unref>;
using Node = Owned<AtspiAccessible>;

// A failed call on the bus: the program went away or did not answer.
struct BusError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs a libatspi call that reports through GError, turning an error into BusError.
template <class F>
auto Call(const char* what, F&& f) {
    GError* error = nullptr;
    auto result = f(&error);
    if (error) {
        std::string message = std::string(what) + ": " + error->message;
        g_error_free(error);
        throw BusError(message);
    }
    return result;
}

std::string Take(gchar* text) {
    std::string s = text ? text : "";
    g_free(text);
    return s;
}

// --- what one accessible object says about itself

struct Item {
    Node node;
    int depth = 0;
    AtspiRole role = ATSPI_ROLE_INVALID;
    std::string role_name, name, description;
    std::optional<std::string> text;  // through the Text interface
    bool single_line = false, multi_line = false, editable = false, checked = false, focused = false, showing = false;
    std::vector<std::string> actions;
    std::vector<std::string> labelled_by;
};

Item Read(AtspiAccessible* object, int depth) {
    Item item;
    item.node.reset(static_cast<AtspiAccessible*>(g_object_ref(object)));
    item.depth = depth;
    item.role = Call("role", [&](GError** e) { return atspi_accessible_get_role(object, e); });
    item.role_name = Take(atspi_role_get_name(item.role));
    item.name = Take(Call("name", [&](GError** e) { return atspi_accessible_get_name(object, e); }));
    item.description =
        Take(Call("description", [&](GError** e) { return atspi_accessible_get_description(object, e); }));
    if (Owned<AtspiText> text{atspi_accessible_get_text_iface(object)}) {
        const gint count =
            Call("character count", [&](GError** e) { return atspi_text_get_character_count(text.get(), e); });
        item.text = Take(Call("text", [&](GError** e) { return atspi_text_get_text(text.get(), 0, count, e); }));
    }
    if (Owned<AtspiStateSet> states{atspi_accessible_get_state_set(object)}) {
        const auto has = [&](AtspiStateType s) { return atspi_state_set_contains(states.get(), s) != 0; };
        item.single_line = has(ATSPI_STATE_SINGLE_LINE);
        item.multi_line = has(ATSPI_STATE_MULTI_LINE);
        item.editable = has(ATSPI_STATE_EDITABLE);
        item.checked = has(ATSPI_STATE_CHECKED);
        item.focused = has(ATSPI_STATE_FOCUSED);
        item.showing = has(ATSPI_STATE_SHOWING);
    }
    if (Owned<AtspiAction> action{atspi_accessible_get_action_iface(object)}) {
        const gint n = Call("actions", [&](GError** e) { return atspi_action_get_n_actions(action.get(), e); });
        for (gint i = 0; i < n; ++i)
            item.actions.push_back(Take(
                Call("action name", [&](GError** e) { return atspi_action_get_action_name(action.get(), i, e); })));
    }
    if (GArray* relations =
            Call("relations", [&](GError** e) { return atspi_accessible_get_relation_set(object, e); })) {
        for (guint i = 0; i < relations->len; ++i) {
            AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
            if (atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABELLED_BY)
                for (gint t = 0; t < atspi_relation_get_n_targets(relation); ++t)
                    if (Node target{atspi_relation_get_target(relation, t)})
                        item.labelled_by.push_back(Take(
                            Call("label", [&](GError** e) { return atspi_accessible_get_name(target.get(), e); })));
            g_object_unref(relation);
        }
        g_array_free(relations, TRUE);
    }
    return item;
}

// The object and everything below it, depth first, in the order a screen
// reader walks them.
void Walk(AtspiAccessible* object, int depth, std::vector<Item>& items) {
    items.push_back(Read(object, depth));
    const gint n = Call("child count", [&](GError** e) { return atspi_accessible_get_child_count(object, e); });
    for (gint i = 0; i < n; ++i) {
        Node child{Call("child", [&](GError** e) { return atspi_accessible_get_child_at_index(object, i, e); })};
        if (child) Walk(child.get(), depth + 1, items);
    }
}

std::vector<Item> Tree(AtspiAccessible* root) {
    std::vector<Item> items;
    Walk(root, 0, items);
    return items;
}

// --- printing

// Line breaks and other controls made visible, long texts cut short.
std::string Shown(std::string_view text, std::size_t limit = 70) {
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80 && ++characters > limit) {
            shown += "…";
            break;
        }
        if (c == '\n') shown += "\\n";
        else if (c == '\r') shown += "\\r";
        else if (c == '\t') shown += "\\t";
        else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        } else shown += char(c);
    }
    return "\"" + shown + "\"";
}

std::size_t Characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

void Print(const std::vector<Item>& items) {
    for (const Item& item : items) {
        std::string line(2 * std::size_t(item.depth), ' ');
        line += item.role_name + " " + Shown(item.name);
        if (!item.description.empty()) line += "  description " + Shown(item.description);
        if (item.text) {
            line += "  text " + Shown(*item.text);
            if (Characters(*item.text) > 70) line += " (" + std::to_string(Characters(*item.text)) + " characters)";
        }
        std::string states;
        for (const auto& [on, word] : {std::pair{item.single_line, "single-line"},
                                       {item.multi_line, "multi-line"},
                                       {item.editable, "editable"},
                                       {item.checked, "checked"},
                                       {item.focused, "focused"},
                                       {!item.showing, "not-showing"}})
            if (on) states += std::string(states.empty() ? "" : " ") + word;
        if (!states.empty()) line += "  [" + states + "]";
        for (const std::string& label : item.labelled_by) line += "  labelled by " + Shown(label);
        if (!item.actions.empty()) {
            line += "  actions:";
            for (const std::string& action : item.actions) line += " " + action;
        }
        std::printf("%s\n", line.c_str());
    }
}

// --- checking

using Clock = std::chrono::steady_clock;

// The same text, or where it first differs: a long text is shown from a
// little before that.
::testing::AssertionResult SameText(const std::string& what, const std::string& got, const std::string& expected) {
    if (got == expected) return ::testing::AssertionSuccess() << what << " is " << Shown(expected);
    if (Characters(got) <= 70 && Characters(expected) <= 70)
        return ::testing::AssertionFailure() << what << " is " << Shown(got) << ", expected " << Shown(expected);
    const auto lead = [&](std::size_t i) {
        return i >= got.size() || (static_cast<unsigned char>(got[i]) & 0xC0) != 0x80;
    };
    std::size_t from = 0;
    while (from < got.size() && from < expected.size() && got[from] == expected[from]) ++from;
    while (!lead(from)) --from;
    const std::size_t differs = Characters(std::string_view(got).substr(0, from));
    for (int back = 0; from > 0 && back < 20;)
        if (lead(--from)) ++back;
    return ::testing::AssertionFailure() << what << " first differs at character " << differs + 1 << " of the "
                                         << Characters(got) << " read (" << Characters(expected) << " expected): read "
                                         << Shown(std::string_view(got).substr(from), 60) << ", expected "
                                         << Shown(std::string_view(expected).substr(from), 60);
}

// Lets libatspi handle what came in on the bus, then sleeps a little.
void Pause() {
    while (g_main_context_iteration(nullptr, FALSE)) {}
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Asks until the answer is there or the time is up; the last answer either way.
template <class T>
T Poll(Clock::time_point deadline, const std::function<T()>& ask, const std::function<bool(const T&)>& done) {
    for (;;) {
        T answer = ask();
        if (done(answer) || Clock::now() >= deadline) return answer;
        Pause();
    }
}

// The desktop's application with the name, once it shows a window.
Node AwaitApplication(AtspiAccessible* desktop, const std::string& name, Clock::time_point deadline) {
    for (;;) {
        atspi_accessible_clear_cache(desktop);
        const gint n = Call("desktop", [&](GError** e) { return atspi_accessible_get_child_count(desktop, e); });
        for (gint i = 0; i < n; ++i) {
            GError* error = nullptr;
            Node app{atspi_accessible_get_child_at_index(desktop, i, &error)};
            if (error) g_error_free(error);
            if (!app) continue;
            const std::string app_name = Take(atspi_accessible_get_name(app.get(), &error));
            if (error) g_clear_error(&error);
            const gint windows = atspi_accessible_get_child_count(app.get(), &error);
            if (error) g_clear_error(&error);
            if (app_name == name && windows > 0) return app;
        }
        if (Clock::now() >= deadline) return nullptr;
        Pause();
    }
}

// The text of a box, read afresh.
std::string TextOf(AtspiAccessible* object) {
    Owned<AtspiText> text{atspi_accessible_get_text_iface(object)};
    if (!text) throw BusError("no Text interface");
    const gint count =
        Call("character count", [&](GError** e) { return atspi_text_get_character_count(text.get(), e); });
    return Take(Call("text", [&](GError** e) { return atspi_text_get_text(text.get(), 0, count, e); }));
}

// The panel holds a file's CR LF as one line break, and Qt hands every line
// break over as "\n".
std::string Normalised(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    return bytes;
}

// Everything said inside a window, for the message when one is in the way.
std::string Said(const std::vector<Item>& items) {
    std::string said;
    for (const Item& item : items) {
        for (const std::string& part : {item.name, item.text.value_or("")})
            if (!part.empty() && said.find(part) == std::string::npos) said += (said.empty() ? "" : " / ") + part;
    }
    return said;
}

// The windows beside the main one, which must not be there: failure
// reports, messages, anything else.

// The windows beside the main one, which must not be there: failure
// reports, messages, anything else.
void ExpectNoOtherWindows(AtspiAccessible* app, const std::string& title) {
    const gint n = Call("windows", [&](GError** e) { return atspi_accessible_get_child_count(app, e); });
    for (gint i = 0; i < n; ++i) {
        Node window{Call("window", [&](GError** e) { return atspi_accessible_get_child_at_index(app, i, e); })};
        if (!window) continue;
        const std::vector<Item> items = Tree(window.get());
        if (items.front().name == title) continue;
        ADD_FAILURE() << "beside the window, " << items.front().role_name << " " << Shown(items.front().name)
                      << " is open: " << Shown(Said(items), 400);
    }
}

// Presses a button through its Action interface.
void Press(const Item& button) {
    Owned<AtspiAction> action{atspi_accessible_get_action_iface(button.node.get())};
    if (!action) throw BusError("the button has no Action interface");
    const gint n = Call("actions", [&](GError** e) { return atspi_action_get_n_actions(action.get(), e); });
    for (gint i = 0; i < n; ++i) {
        const std::string name =
            Take(Call("action name", [&](GError** e) { return atspi_action_get_action_name(action.get(), i, e); }));
        if (name == "Press" || name == "press" || name == "click") {
            Call("press", [&](GError** e) { return atspi_action_do_action(action.get(), i, e); });
            return;
        }
    }
    throw BusError("the button offers no press action");
}

void Type(const Item& box, const std::string& text) {
    Owned<AtspiEditableText> editable{atspi_accessible_get_editable_text_iface(box.node.get())};
    if (!editable) throw BusError("the box has no EditableText interface");
    Call("set text",
         [&](GError** e) { return atspi_editable_text_set_text_contents(editable.get(), text.c_str(), e); });
}

// --- closing, the way a window manager asks: WM_DELETE_WINDOW

std::optional<std::uint32_t> WindowPid(xcb_connection_t* x, xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, Atom(x, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<std::uint32_t> pid;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}

// Mapped windows of the process, a few levels down for a window manager's frames.
void FindWindows(xcb_connection_t* x, xcb_window_t parent, std::uint32_t pid, int depth,
                 std::vector<xcb_window_t>& found) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, parent), nullptr);
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable) continue;
        if (WindowPid(x, children[i]) == pid) found.push_back(children[i]);
        else if (depth > 1) FindWindows(x, children[i], pid, depth - 1, found);
    }
    std::free(tree);
}

bool RequestClose(std::uint32_t pid) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    std::vector<xcb_window_t> windows;
    FindWindows(x, root, pid, 3, windows);
    for (const xcb_window_t window : windows) SendDeleteWindow(x, window);
    // A round trip: the server has handled the requests before the connection goes.
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    xcb_disconnect(x);
    return !windows.empty();
}

// --- the accessibility bus

// Why no program could be read, if the session says so: no accessibility
// bus, or accessibility switched off, where Qt programs do not show up.
// libatspi ends the process when it cannot reach the bus, so this asks first.
std::optional<std::string> SessionProblem() {
    if (std::getenv("AT_SPI_BUS_ADDRESS")) return std::nullopt;
    GError* error = nullptr;
    Owned<GDBusConnection> session{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)};
    std::optional<std::string> problem;
    const auto ask = [&](const char* interface, const char* method, GVariant* arguments) -> GVariant* {
        GVariant* reply =
            g_dbus_connection_call_sync(session.get(), "org.a11y.Bus", "/org/a11y/bus", interface, method, arguments,
                                        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        if (error) problem = std::string("org.a11y.Bus on the session bus: ") + error->message;
        return reply;
    };
    if (!session) problem = std::string("no session bus: ") + error->message;
    else if (GVariant* address = ask("org.a11y.Bus", "GetAddress", nullptr)) {
        g_variant_unref(address);
        GVariant* enabled =
            ask("org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", "org.a11y.Status", "IsEnabled"));
        if (enabled) {
            GVariant* value = nullptr;
            g_variant_get(enabled, "(v)", &value);
            if (!g_variant_get_boolean(value)) problem = "accessibility is off: org.a11y.Status IsEnabled is false";
            g_variant_unref(value);
            g_variant_unref(enabled);
        }
    }
    if (error) g_error_free(error);
    return problem;
}

// --- the window as designed

struct BoxExpected {
    const char* control;
    const char* name;
    const char* description;
    const char* text;
};

constexpr BoxExpected kBoxes[] = {
    {"Edit1", "a =", "Zadejte parametr \"a\" kvadratické rovnice", "1"},
    {"Edit2", "b =", "Zadejte parametr \"b\" kvadratické rovnice", "2"},
    {"Edit3", "c =", "Zadejte parametr \"c\" kvadratické rovnice", "1"},
    {"Edit4", "x1 =", "Kořen \"x1\" kvadratické rovnice", "NEPOUŽITO"},
    {"Edit5", "x2 =", "Kořen \"x2\" kvadratické rovnice", "NEPOUŽITO"},
};

constexpr const char* kButtons[] = {"Výpočet bez ošetření chyb", "Výpočet s ošetřením diskriminantu",
                                    "ŘEŠENÍ S KOMPLEXNÍM OŠETŘENÍM CHYB"};

constexpr const char* kInstruction =
    "Potřebujete-li nahlédnout, jak by měl vypadat zdrojový kód, zatrhněte zátržítko. Pak po kliknutí "
    "na každé z tlačítek se vám objeví odpovídající fragment zdrojového kódu.";

struct Options {
    std::string assignment;
    int timeout_ms = 10000;
    std::string app = "kvadrat";
    std::string title = "Kvadratická rovnice";
    bool read_only = false;
    bool close = false;
};

std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--assignment" && has_value) options.assignment = argv[++i];
        else if (arg == "--timeout-ms" && has_value) options.timeout_ms = std::atoi(argv[++i]);
        else if (arg == "--app" && has_value) options.app = argv[++i];
        else if (arg == "--title" && has_value) options.title = argv[++i];
        else if (arg == "--read-only") options.read_only = true;
        else if (arg == "--close") options.close = true;
        else return std::nullopt;
    }
    if (options.assignment.empty() || options.timeout_ms <= 0) return std::nullopt;
    return options;
}

// The controls of the window in the order Qt lists them, which is the design's.
struct Controls {
    const Item* window = nullptr;
    std::vector<const Item*> boxes, panels, buttons, check_boxes;
};

Controls Sort(const std::vector<Item>& items) {
    Controls controls;
    for (const Item& item : items) {
        if (!controls.window) {
            controls.window = &item;
            continue;
        }
        switch (item.role) {
            case ATSPI_ROLE_ENTRY:
            case ATSPI_ROLE_TEXT: (item.multi_line ? controls.panels : controls.boxes).push_back(&item); break;
            case ATSPI_ROLE_PUSH_BUTTON: controls.buttons.push_back(&item); break;
            case ATSPI_ROLE_CHECK_BOX: controls.check_boxes.push_back(&item); break;
            default: break;
        }
    }
    return controls;
}

// --- the program on the bus, found once for all the tests

Options options;
std::string assignment;

struct Session {
    Node desktop, app;
    std::uint32_t pid = 0;
    std::vector<Item> items;  // the window's, as first shown
    Controls controls;
};
Session session;

// Finds the program and reads its window before the first test; asks the
// window to close after the last one when told to.
class ProgramOnBus : public ::testing::Environment {
public:
    void SetUp() override {
        if (const std::optional<std::string> problem = SessionProblem()) FAIL() << *problem;
        ASSERT_GE(atspi_init(), 0) << "libatspi did not start";
        session.desktop.reset(atspi_get_desktop(0));
        // Nothing kept from an earlier answer: the window changes under us.
        atspi_accessible_set_cache_mask(session.desktop.get(), ATSPI_CACHE_NONE);
        const auto deadline = Clock::now() + std::chrono::milliseconds(options.timeout_ms);
        session.app = AwaitApplication(session.desktop.get(), options.app, deadline);
        ASSERT_TRUE(session.app) << "no application named \"" << options.app
                                 << "\" with a window came up on the accessibility bus in " << options.timeout_ms
                                 << " ms";
        try {
            AtspiAccessible* app = session.app.get();
            session.pid = Call("process", [&](GError** e) { return atspi_accessible_get_process_id(app, e); });
            std::printf("application \"%s\", process %u\n", options.app.c_str(), session.pid);
            // The window is listed once it is shown; the first texts are all set by then.
            const gint windows = Call("windows", [&](GError** e) { return atspi_accessible_get_child_count(app, e); });
            for (gint i = 0; i < windows; ++i) {
                Node window{Call("window", [&](GError** e) { return atspi_accessible_get_child_at_index(app, i, e); })};
                if (!window) continue;
                std::vector<Item> tree = Tree(window.get());
                Print(tree);
                if (tree.front().name == options.title) session.items = std::move(tree);
            }
            std::printf("\n");
        } catch (const BusError& e) {
            FAIL() << "the program answered on the accessibility bus: " << e.what();
        }
        session.controls = Sort(session.items);
    }

    void TearDown() override {
        if (options.close && session.app) {
            EXPECT_TRUE(session.pid != 0 && RequestClose(session.pid)) << "asked the window to close";
        }
    }
};

TEST(Window, NoOtherWindowIsOpenBesideIt) { ExpectNoOtherWindows(session.app.get(), options.title); }

TEST(Window, IsAFrameWithTheTitle) {
    const Item* window = session.controls.window;
    ASSERT_TRUE(window) << "a window named " << Shown(options.title) << " is open";
    EXPECT_EQ(window->role, ATSPI_ROLE_FRAME)
        << "the window " << Shown(options.title) << " has the role frame (" << window->role_name << ")";
}

// How many of each kind the window holds, in the order Qt lists them.
TEST(Window, HoldsTheDesignsControls) {
    const Controls& c = session.controls;
    EXPECT_EQ(c.boxes.size(), std::size(kBoxes)) << "edit boxes (role entry or text, not multi-line)";
    EXPECT_EQ(c.buttons.size(), std::size(kButtons)) << "push buttons";
    EXPECT_EQ(c.check_boxes.size(), 1u) << "check boxes";
    EXPECT_EQ(c.panels.size(), 2u) << "text panels (role entry or text, multi-line)";
}

// A row by its place in kBoxes, which is also the box's place in the window.
class Box : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Box, ReadsAsDesigned) {
    const Controls& c = session.controls;
    if (c.boxes.size() != std::size(kBoxes)) GTEST_SKIP() << "the edit boxes are not the design's five";
    const BoxExpected& expected = kBoxes[GetParam()];
    const Item& box = *c.boxes[GetParam()];
    const std::string who = expected.control;
    EXPECT_TRUE(SameText(who + "'s name", box.name, expected.name));
    // The relation that ties the box to its label, which screen readers also follow.
    const std::string label =
        box.labelled_by.size() == 1 ? box.labelled_by[0] : "(" + std::to_string(box.labelled_by.size()) + " labels)";
    EXPECT_TRUE(SameText(who + "'s label", label, expected.name));
    EXPECT_TRUE(SameText(who + "'s description", box.description, expected.description));
    EXPECT_TRUE(SameText(who + "'s text", box.text.value_or("(no Text interface)"), expected.text));
}

INSTANTIATE_TEST_SUITE_P(Window, Box, ::testing::Range<std::size_t>(0, std::size(kBoxes)),
                         [](const auto& row) { return std::string(kBoxes[row.param].control); });

class Button : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Button, IsNamedAsDesigned) {
    const Controls& c = session.controls;
    if (c.buttons.size() != std::size(kButtons)) GTEST_SKIP() << "the push buttons are not the design's three";
    const std::size_t i = GetParam();
    EXPECT_TRUE(SameText("Button" + std::to_string(i + 1) + "'s name", c.buttons[i]->name, kButtons[i]));
}

INSTANTIATE_TEST_SUITE_P(Window, Button, ::testing::Range<std::size_t>(0, std::size(kButtons)),
                         [](const auto& row) { return "Button" + std::to_string(row.param + 1); });

TEST(Window, CheckBoxIsNamedAndClear) {
    const Controls& c = session.controls;
    if (c.check_boxes.size() != 1) GTEST_SKIP() << "the window holds no single check box";
    EXPECT_TRUE(SameText("CheckBox1's name", c.check_boxes[0]->name, "Zobrazit zdrojový kód"));
    EXPECT_FALSE(c.check_boxes[0]->checked) << "CheckBox1 is checked";
}

struct PanelExpected {
    const char* control;
    const char* name;
    std::size_t index;
};

class Panel : public ::testing::TestWithParam<PanelExpected> {};

// Memo1 holds the instruction; Memo2 the assignment as its file has it.
TEST_P(Panel, ReadsAsDesigned) {
    const Controls& c = session.controls;
    if (c.panels.size() != 2) GTEST_SKIP() << "the text panels are not the design's two";
    const PanelExpected& expected = GetParam();
    const Item& panel = *c.panels[expected.index];
    const std::string who = expected.control;
    EXPECT_TRUE(SameText(who + "'s name", panel.name, expected.name));
    EXPECT_TRUE(SameText(who + "'s text", panel.text.value_or(""),
                         expected.index == 0 ? std::string(kInstruction) : Normalised(assignment)));
}

INSTANTIATE_TEST_SUITE_P(Window, Panel,
                         ::testing::Values(PanelExpected{"Memo1", "Zdrojový kód", 0},
                                           PanelExpected{"Memo2", "Zadání", 1}),
                         [](const auto& row) { return std::string(row.param.control); });

struct Equation {
    const char *a, *b, *c, *x1, *x2;
};

class Solve : public ::testing::TestWithParam<Equation> {};

// Types a, b and c, presses Button1 and waits for the roots.
TEST_P(Solve, TypedCoefficientsGiveTheRoots) {
    if (options.read_only) GTEST_SKIP() << "--read-only: nothing typed or pressed";
    const Controls& c = session.controls;
    if (c.boxes.size() != std::size(kBoxes) || c.buttons.empty()) GTEST_SKIP() << "the window lacks boxes or buttons";
    const Equation& row = GetParam();
    AtspiAccessible* app = session.app.get();
    const char* typed[] = {row.a, row.b, row.c};
    for (std::size_t i = 0; i < 3; ++i) {
        Type(*c.boxes[i], typed[i]);
        EXPECT_TRUE(
            SameText(std::string(kBoxes[i].control) + " after typing", TextOf(c.boxes[i]->node.get()), typed[i]));
    }
    Press(*c.buttons[0]);
    const auto deadline = Clock::now() + std::chrono::milliseconds(options.timeout_ms);
    // Done when the roots are there, or when a failure report came up instead.
    const auto roots = Poll<std::pair<std::string, std::string>>(
        deadline,
        [&] {
            return std::pair{TextOf(c.boxes[3]->node.get()), TextOf(c.boxes[4]->node.get())};
        },
        [&](const auto& r) {
            return (r.first == row.x1 && r.second == row.x2) ||
                   Call("windows", [&](GError** e) { return atspi_accessible_get_child_count(app, e); }) > 1;
        });
    EXPECT_TRUE(SameText("Edit4 (x1)", roots.first, row.x1));
    EXPECT_TRUE(SameText("Edit5 (x2)", roots.second, row.x2));
    ExpectNoOtherWindows(app, options.title);
}

// Rows named by the coefficients, a minus as "m".
INSTANTIATE_TEST_SUITE_P(Button1, Solve,
                         ::testing::Values(Equation{"1", "2", "1", "-1", "-1"}, Equation{"1", "-3", "2", "2", "1"}),
                         [](const auto& row) {
                             std::string name;
                             for (const char* part : {row.param.a, row.param.b, row.param.c})
                                 name += std::string(name.empty() ? "" : "_") + part;
                             for (char& ch : name)
                                 if (ch == '-') ch = 'm';
                             return name;
                         });

}  // namespace

int main(int argc, char** argv) {
    // gtest takes its own flags (--gtest_filter, …) and leaves ours.
    ::testing::InitGoogleTest(&argc, argv);
    const std::optional<Options> parsed = Parse(argc, argv);
    if (!parsed) {
        std::fprintf(stderr,
                     "usage: kvadrat_a11y_check --assignment FILE [--timeout-ms N] [--app NAME] [--title TEXT]\n"
                     "                          [--read-only] [--close] [gtest flags]\n");
        return 2;
    }
    options = *parsed;
    const std::optional<std::string> text = ReadFile(options.assignment);
    if (!text) {
        std::fprintf(stderr, "kvadrat_a11y_check: cannot read %s\n", options.assignment.c_str());
        return 2;
    }
    assignment = *text;
    ::testing::AddGlobalTestEnvironment(new ProgramOnBus);
    return RUN_ALL_TESTS();
}
