#pragma once

// The install's side of the relay: one entry per operation, keyed by port and operation name and
// checked against the operation's contract id, each answering one call with its whole reply envelope.
// The entries and the handler interfaces they call are generated from the ports tables
// (tools/relaygen/relaygen.py --serve), so a port that changes its arguments or result no longer
// compiles against the install until its handler follows.
//
// Refusals and faults travel in the relay's own vocabulary: a handler throws a RelayException whose
// fault the reply carries ("refused" with the sentence and, where the port maps it to an exception of
// its module, that exception's full type name; "bad_request" for arguments that cannot be read).
//
// Every call carries its caller. An operation needs an install role (the ports table says which; "User"
// where it says none), and a caller without it is refused with "not_permitted" naming the role, before
// any argument is read. While the install does not enforce roles, every signed-in caller passes.

#include "Install/AnswerMemory.h"
#include "Install/PackedText.h"

#include "Application/Relay/RelayException.h"
#include "Application/Relay/RelayFault.h"

#include "vt/json.h"
#include "vt/json_bind.h"
#include "vt/json_writer.h"

#include <array>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Vantrel::Install {

using Vantrel::Application::Relay::InstallRole;

// Who makes a call: the subject, user name and roles of the caller's access token, and whether the
// install enforces roles.
struct RelayCaller {
    std::string Subject;
    std::string Username;
    std::vector<std::string> Roles;
    bool Enforced = true;

    // Whether the token carries the role (names compare exactly).
    bool Holds(std::string_view role) const;
    // Whether the caller may call an operation that needs the role: "Admin" includes "User", and with
    // enforcement off everyone passes.
    bool Passes(InstallRole role) const;

    // The install itself, for its own tools and tests: every role, no subject.
    static const RelayCaller& Install();
};

// The result of one handler call: the value the port gives, or the whole reply envelope already
// written (a kept list handed out again without writing it afresh).
template <class T> class RelayAnswer {
public:
    RelayAnswer(T value) : m_answer(std::move(value)) {}
    template <class U>
    requires(std::constructible_from<T, U&&>&& std::convertible_to<U&&, T> &&
             !std::same_as<std::remove_cvref_t<U>, T> && !std::same_as<std::remove_cvref_t<U>, RelayAnswer>)
        RelayAnswer(U&& value)
        : m_answer(T(std::forward<U>(value))) {}

    // A reply envelope ({"value":...}) written earlier for this operation.
    static RelayAnswer Written(std::shared_ptr<const std::string> envelope) {
        RelayAnswer answer;
        answer.m_answer = std::move(envelope);
        return answer;
    }

    // A reply envelope kept packed (a large kept list), unpacked as it goes out.
    static RelayAnswer Packed(std::shared_ptr<const PackedText> envelope) {
        RelayAnswer answer;
        answer.m_answer = std::move(envelope);
        return answer;
    }

    const T* Value() const { return std::get_if<T>(&m_answer); }
    std::shared_ptr<const std::string> Envelope() const {
        const auto* written = std::get_if<std::shared_ptr<const std::string>>(&m_answer);
        return written ? *written : nullptr;
    }
    std::shared_ptr<const PackedText> PackedEnvelope() const {
        const auto* packed = std::get_if<std::shared_ptr<const PackedText>>(&m_answer);
        return packed ? *packed : nullptr;
    }

private:
    RelayAnswer() = default;
    std::variant<T, std::shared_ptr<const std::string>, std::shared_ptr<const PackedText>> m_answer;
};

// A "refused" fault with the sentence the user reads, and the full type name of the module's exception
// the port maps it to, where it names one (the client then throws that exception).
Vantrel::Application::Relay::RelayException Refused(std::string sentence,
                                                    std::optional<std::string_view> type = std::nullopt);
// A "bad_request" fault: the call's arguments cannot be read.
Vantrel::Application::Relay::RelayException BadRequest(std::string sentence);

// A reply envelope as an entry gives it: its text, or a kept answer packed.
struct Envelope {
    Envelope(std::shared_ptr<const std::string> text, int status = 200) : Text(std::move(text)), Status(status) {}
    Envelope(std::shared_ptr<const PackedText> packed) : Packed(std::move(packed)) {}
    std::shared_ptr<const std::string> Text;
    std::shared_ptr<const PackedText> Packed;
    // The HTTP status the envelope goes out with (403 for a caller without the operation's role).
    int Status = 200;
    // The text, unpacked where it was kept packed.
    std::shared_ptr<const std::string> Whole() const {
        return Text ? Text : std::make_shared<const std::string>(Packed->Whole());
    }
};

class RelayDispatch {
public:
    // Answers one call's arguments with the whole reply envelope.
    using Entry = std::function<Envelope(const RelayCaller& caller, const vt::json::Value& args)>;

    // Adds an operation that callers with the role may call; a second entry under the same port and
    // operation is refused with InvalidOperationException (two handlers for one operation is a fault
    // of the install).
    void Add(std::string_view port, std::string_view method, std::string_view contract, InstallRole required,
             Entry entry);

    // The reply envelope for one call: "unknown_method" where no entry serves the operation,
    // "not_permitted" (HTTP 403) where the caller lacks the operation's role, "contract_mismatch" where
    // the call's contract id is not the entry's, else the entry's answer or the fault its handler
    // threw.
    std::shared_ptr<const std::string> Reply(std::string_view port, std::string_view method,
                                             std::string_view contract, const vt::json::Value& args,
                                             const RelayCaller& caller = RelayCaller::Install()) const;
    // The same as the entry gives it: a kept list stays packed, to be unpacked as it is sent.
    Envelope Serve(std::string_view port, std::string_view method, std::string_view contract,
                   const vt::json::Value& args, const RelayCaller& caller = RelayCaller::Install()) const;

    // The role an operation needs; none where no entry serves it.
    std::optional<InstallRole> Required(std::string_view port, std::string_view method) const;
    // The "not_permitted" fault of a caller without the role.
    static Vantrel::Application::Relay::RelayFault NotPermitted(InstallRole role);

    // A check of one operation's arguments, run (for a caller with its role) before its entry reads
    // them: it throws BadRequest for what the wire form alone would take (a record without its
    // members, read as its defaults). An operation no entry serves is refused with
    // InvalidOperationException.
    using Check = std::function<void(const vt::json::Value& args)>;
    void Screen(std::string_view port, std::string_view method, Check check);

    // The longest id a call may name, and so the longest key a record may be kept under: every member
    // that names a record (an id, a reference, a number or a code, "customerId", "chargeIds"), at any
    // depth and in any list, and every text of a list the call takes, is held to it before any entry
    // reads the arguments; past it the call is refused with "bad_request" (HTTP 400).
    static constexpr size_t IdBytes = 4 << 10;
    // Why a call's arguments name a record by an id longer than IdBytes, naming the argument but never
    // quoting it; none when none does.
    static std::optional<std::string> OverlongId(const vt::json::Value& args);

    // Holds every number in every call's arguments, at any depth, to what the books keep: below 10^21
    // either way, and no finer than a decimal holds (28 places), so that no figure is taken as the
    // rounding of what was sent (1e-400 as 0); and every latitude ("south", "north", "latitude", "lat")
    // and longitude ("west", "east", "longitude", "lon", "lng") to its range, at any size. One that is
    // not is refused with "bad_request" naming where it is, before any entry reads it. For the modules
    // whose numbers are amounts, rates, quantities and places on the map.
    void BoundNumbers() { m_boundNumbers = true; }
    // Why a number in the arguments is not one the books keep, as above; none when all are.
    static std::optional<std::string> NumberOutOfRange(const vt::json::Value& args);

    // Holds every text in every call's arguments, at any depth, to what its field can need, by the
    // member's name: a name, a title, a label, a kind, an e-mail address or a telephone number
    // (ShortTextCharacters); a description, a note, a reason, an address or a subject
    // (LongTextCharacters); a document's body, its content or a shape's JSON (LargeTextCharacters);
    // any other text LongTextCharacters as well. Ids, references, numbers and codes are held to IdBytes
    // as every module's are. One past its bound is refused with "bad_request" naming where it is, before
    // any entry reads it. For the modules whose records are shared by every user.
    void BoundTexts() { m_boundTexts = true; }
    static constexpr size_t ShortTextCharacters = 256;
    static constexpr size_t LongTextCharacters = 16384;
    static constexpr size_t LargeTextCharacters = 1 << 20;
    // Why a text in the arguments is longer than its field takes, as above; none when none is.
    static std::optional<std::string> OverlongText(const vt::json::Value& args);

    // Whether an entry serves the operation.
    bool Serves(std::string_view port, std::string_view method) const;
    // Every operation served, as port, method and contract id, in name order.
    std::vector<std::array<std::string, 3>> Operations() const;

    // A relay call's body read: the tree it builds is held to ValueBytesPerCall and twice the body's
    // size, so that a body of small values ("[0,0,0,...]", forty bytes a value once read) costs no more
    // than a few times its size. "bad_request" when it is not JSON or holds more than that.
    static vt::json::Value ReadCall(std::string_view body);
    static constexpr size_t ValueBytesPerCall = size_t(16) << 20;

    // The reply envelope of a fault.
    static std::shared_ptr<const std::string> Failed(Vantrel::Application::Relay::RelayFault fault);

    // The argument of that name, read in its wire form; "bad_request" when it is missing or unreadable.
    template <class T>
    static T Arg(const vt::json::Value& args, std::string_view name,
                 const vt::json::SerializerOptions& wire) {
        const auto* member = args.TryGetProperty(name);
        if (!member) throw BadRequest("The call has no argument '" + std::string(name) + "'.");
        try {
            // A status or kind outside its range is refused as the client's own editors refuse it,
            // rather than stored for every reader to trip over.
            auto defined = wire;
            defined.DefinedEnumsOnly = true;
            return vt::json::Read<T>(*member, defined);
        } catch (const std::exception& error) {
            throw BadRequest("The argument '" + std::string(name) + "' could not be read: " + Unreadable(name, error));
        }
    }

    // What is wrong with an argument, in this install's words ("messages[0].role must be text") where the
    // reader's own sentence names its platform types; any other failure keeps its sentence.
    static std::string Unreadable(std::string_view name, const std::exception& error);

    // The reply envelope of a handler's answer.
    template <class T>
    static Envelope Answer(const RelayAnswer<T>& answer, const vt::json::SerializerOptions& wire) {
        if (auto envelope = answer.Envelope()) return envelope;
        if (auto packed = answer.PackedEnvelope()) return packed;
        return EnvelopeOf(*answer.Value(), wire);
    }

    // The reply envelope of a value, written into the envelope as it stands, so that a list of hundreds
    // of megabytes is not copied once more; a large one gives its memory back once it has gone out.
    template <class T>
    static std::shared_ptr<const std::string> EnvelopeOf(const T& value, const vt::json::SerializerOptions& wire) {
        vt::json::Writer writer(wire.ToWriterOptions());
        writer.WriteStartObject();
        writer.WritePropertyName("value");
        vt::json::Write(writer, value, wire);
        writer.WriteEndObject();
        return Answered(writer.TakeOutput());
    }

    // The reply envelope of an operation that gives nothing.
    static std::shared_ptr<const std::string> Done();

    // The reply envelope around a value's JSON text.
    static std::shared_ptr<const std::string> Enveloped(std::string_view valueJson);

private:
    struct Operation {
        std::string Contract;
        InstallRole Required;
        Entry Answer;
        Check Screening = {};
    };
    std::map<std::string, Operation, std::less<>> m_operations;
    bool m_boundNumbers = false;
    bool m_boundTexts = false;
};

} // namespace Vantrel::Install
