// The model of one yard: everything the window knows of it, the operator's place in it, and
// the operations that change it. It is a plain value with no input or output: each
// operation changes it and answers the requests it wants made (`Effects`); news for system
// notifications queue in `news`. The clock and the zone are arguments.
//
// A few read results are named for the field they fill; as a member cannot share its name
// with a function, those take "on_": `on_users` fills `users`, `on_arrivals` fills
// `arrivals`.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "api/records.h"
#include "api/pairing.h"
#include "markdown/markdown.h"
#include "model/effect.h"
#include "model/failure.h"
#include "model/text.h"
#include "model/time.h"
#include "model/words.h"
#include "model/entries.h"
#include "model/history.h"
#include "model/known_beads.h"
#include "model/notices.h"
#include "model/parties.h"
#include "model/reactions.h"
#include "model/waiting.h"
#include "select/refs.h"

namespace model {

namespace select = ::sel;

// An ask: its bead's name and its number within the bead.
using AskKey = std::pair<std::string, std::uint64_t>;

// The hourly mail cap a linked yard reported.
struct Hour {
  std::string until;
  std::uint64_t limit = 0;
  bool operator==(const Hour&) const = default;
};

// Someone of a linked yard that a conversation can be had with; addressed "{name}@{yard}".
struct Party {
  std::string name;
  std::string yard;
  std::string role;
  bool user = false;
  bool sends_mail = false;
  bool mail = false;
  std::string address() const { return name + "@" + yard; }
  bool operator==(const Party&) const = default;
};

// What a thread's entries read besides its letters: worked out again and equal, the entries
// kept from before still hold but where their letters changed.
struct EntryContext {
  std::optional<Selected> selection;
  // Where the letters are read from, and the oldest shown.
  std::vector<std::string> sources;
  std::uint64_t horizon = 0;
  std::string who;
  std::map<std::string, std::string> trusted;
  std::vector<api::CrewMember> crew;
  std::unordered_map<std::string, Hour> hours;
  const Zone* zone = nullptr;
  std::chrono::year_month_day today;
  // The beads known, each with the last look that found it known still (see
  // Model::knows_just), so that a look needs no set of its own.
  std::unordered_map<std::string, std::uint64_t> known;
  std::uint64_t looks = 0;
  std::vector<api::OpenAsk> open_asks;
  std::vector<api::DecidedAsk> decided;
  // The open asks' ages as previews word them.
  std::vector<std::string> ages;
};

// A thread's entries kept between changes, with where they were in the letters' changes.
struct KeptEntries {
  std::vector<Entry> entries;
  EntryContext context;
  std::uint64_t changes = 0;
  std::uint64_t mark = 0;
};

// One item for a system notification.
struct News {
  std::string from;
  std::string text;
  Selected row = Selected::Yard{};
  bool in_view = false;
  Kind kind = Kind::Mail;
  bool operator==(const News&) const = default;
};

// The colour class of a crew member's word in the chat list.
enum class Tone : std::uint8_t {
  Working = 0,        // "working", or "running" with no status of note
  Idle = 1,           // "idle"
  Blocked = 2,        // "blocked", or "not logged in"
  NotRunning = 3,     // "not running"
  FailedToStart = 4,  // "failed to start"
};

// One row of a mode's list.
struct Row {
  std::string name;
  std::string word;
  std::uint64_t unread = 0;
  bool selected = false;
  // The colour class of `word`; none for every row but a crew member's.
  std::optional<Tone> tone;
  bool operator==(const Row&) const = default;
};

// The full snapshot the follow thread reads, handed over whole.
struct State {
  std::string who;
  std::vector<api::CrewMember> crew;
  std::vector<api::User> users;
  std::vector<api::Peer> peers;
  std::vector<api::Letter> letters;
  std::vector<api::Notification> notifications;
  api::Asks asks;
  std::vector<api::Arrival> arrivals;
  std::optional<std::string> arrivals_error;
  api::Flows flows;
  std::optional<std::string> flows_error;
  std::string operator_;
  std::vector<api::SourceGrant> grants;
  std::optional<std::string> grants_error;
  std::vector<api::Teammate> teammates;
  std::optional<std::string> teammates_error;
  std::optional<api::DevicePairing> pairing;
  std::optional<std::string> pairing_error;
  std::optional<api::TelemetryPreview> telemetry;
  std::optional<std::string> telemetry_error;
  std::optional<api::Me> me;
  std::uint64_t head = 0;
  std::uint64_t acked = 0;
  bool no_arrivals = false;
  bool no_flows = false;
  bool no_grants = false;
  bool no_teammates = false;
  bool local = false;
  bool no_pairing = false;
  bool grants_unread = false;
  bool screens_off = false;
  bool no_telemetry = false;
  bool operator==(const State&) const = default;
};

// One ask inside a decisions row that holds several.
struct DecisionRowAsk {
  std::string question;
  std::string meta;
  std::uint64_t ask = 0;
  bool operator==(const DecisionRowAsk&) const = default;
};

// One row of the decisions list: one bead with open asks.
struct DecisionRow {
  std::string bead;
  std::string title;
  std::vector<DecisionRowAsk> asks;
  std::string meta;
  std::string short_id;  // the part of the bead's name after its last "-"
  bool selected = false;
  bool operator==(const DecisionRow&) const = default;
};

// One topic heading of the decisions list.
struct TopicGroup {
  std::string topic;
  std::vector<DecisionRow> rows;
  bool operator==(const TopicGroup&) const = default;
};

// One option of an ask as its card shows it; `number` counts from 1.
struct CardOption {
  std::string label;
  std::string consequence;
  std::uint64_t number = 0;
  bool operator==(const CardOption&) const = default;
};

// The timetable's records (model/timetable.h).
struct WorkingSplit;
struct ArrivalDetail;
struct Route;

// One note of a bead as a card shows it.
struct CardNote {
  std::string author;
  std::string at;
  std::string text;
  std::vector<api::BlobRef> files;
  bool operator==(const CardNote&) const = default;
};

CardNote card_note(const api::BeadNote& note);

// One open ask of a decision card.
struct DecisionAsk {
  std::string question;
  std::string asker;
  std::string waits;
  std::string recommended;
  std::vector<std::string> context;
  std::vector<CardOption> options;
  std::string why;
  std::vector<api::AboutBead> about;
  std::string state;
  std::vector<api::AskWeight> weight;
  std::string account;
  std::optional<api::Secret> secret;
  std::optional<api::Run> run;
  std::optional<api::Setup> setup;
  std::optional<api::Identity> identity;
  std::uint64_t ask = 0;
  std::uint64_t recommend = 0;
  std::uint64_t choice = 0;
  bool current = false;
  bool expanded = false;
};

// The card of one decision.
struct DecisionDetail {
  std::string bead;
  std::string title;
  std::string topic;
  std::string body;
  std::vector<CardNote> notes;
  std::string doc;
  std::vector<DecisionAsk> asks;
};

// The card of one decided ask.
struct DecidedDetail {
  std::string bead;
  std::string title;
  std::string question;
  std::string asker;
  std::string state;
  std::string outcome;
  std::string label;
  std::string words;
  std::string return_at;
  std::string recommended;
  std::vector<std::string> context;
  std::vector<CardOption> options;
  std::string why;
  std::vector<api::AboutBead> about;
  std::string body;
  std::vector<CardNote> notes;
  std::optional<std::string> doc;
  std::vector<api::AskWeight> weight;
  std::string account;
  std::optional<api::Secret> secret;
  std::optional<api::Run> run;
  std::optional<api::Setup> setup;
  std::optional<api::Identity> identity;
  std::optional<api::Ran> ran;
  std::uint64_t ask = 0;
  std::uint64_t option = 0;
  std::uint64_t recommend = 0;
  std::uint64_t choice = 0;
  bool expanded = false;
};

// What Enter sends for an ask.
struct AnswerAction {
  // Answer with option `option` (0: the words are the whole answer) and the words.
  struct Answer {
    std::string words;
    std::uint64_t option = 0;
    bool operator==(const Answer&) const = default;
  };
  // The words alone, as a note on the bead.
  struct Note {
    std::string words;
    bool operator==(const Note&) const = default;
  };
  std::variant<Answer, Note> value;
  bool operator==(const AnswerAction&) const = default;
};

// The view flags a yard's window keeps for it; a model is built with them and a held yard's
// model brought back with them.
struct ViewFlags {
  bool show_decided = false;  // the decided history of the decisions list is open
  bool show_quiet = false;    // the quiet lines of the timetable are unfolded
  bool departures = false;    // the arrival board shows its Departures view
  bool operator==(const ViewFlags&) const = default;
};

// The open asks of one bead, in the order of the open list; the pointers are into the list
// they were made from, and hold only until it changes.
using BeadAsks = std::pair<std::string, std::vector<const api::OpenAsk*>>;

struct Model {
  std::string who;
  std::vector<api::CrewMember> crew;
  std::vector<api::Arrival> arrivals;
  api::Flows flows;
  std::string operator_;
  std::vector<api::SourceGrant> grants;
  std::vector<api::Teammate> teammates;
  std::optional<api::DevicePairing> pairing;
  std::string pairing_notice;
  std::optional<api::TelemetryPreview> telemetry;
  std::optional<std::string> telemetry_notice;
  std::optional<Selected> timetable_row;
  std::vector<std::string> users;
  std::vector<Party> parties;
  std::map<std::string, std::string> trusted;
  std::optional<Selected> selected;
  std::optional<std::string> last_conversation;
  std::unordered_map<std::string, std::vector<api::Letter>> mail;
  // Every change of a kept letter is noted here (see `touched`).
  LetterChanges letter_changes;
  std::unordered_set<std::string> read_in;
  // The sources whose last read failed, with the failures in a row and the last one's
  // sentence: each is read again after a pause, and the composer says why it waits.
  struct FailedRead {
    std::uint32_t failures = 0;
    std::string why;
    bool operator==(const FailedRead&) const = default;
  };
  std::map<std::string, FailedRead> failed_reads;
  std::unordered_set<std::string> older;
  std::unordered_set<std::string> paging;
  // A reading place to be given back in a conversation: its name and the letter the place
  // stands at. Its older pages are read until that letter is kept again (the letters of a
  // conversation left are cut back); set by the window that gives the place back.
  std::optional<std::pair<std::string, std::uint64_t>> read_back_to;
  std::unordered_map<std::string, Hour> hours;
  std::unordered_map<std::string, std::string> failed_sends;
  WaitingLetters waiting;
  std::vector<api::Notification> notifications;
  std::vector<api::OpenAsk> open_asks;
  std::vector<api::DecidedAsk> decided;
  std::string decided_filter;
  std::set<AskKey> decided_folds;
  std::unordered_map<std::string, api::Bead> beads;
  // Bead names met in mail and looked up: true when the yard answered with that very bead.
  std::unordered_map<std::string, bool> looked;
  std::unordered_set<std::string> looking;
  std::unordered_map<std::uint64_t, std::vector<api::BlobRef>> deliveries;
  std::unordered_set<std::uint64_t> deliveries_asked;
  std::unordered_set<std::uint64_t> deliveries_tried;
  std::unordered_set<std::uint64_t> deliveries_retried;
  std::optional<std::string> bead_shown;
  std::map<AskKey, std::uint64_t> choices;
  std::set<AskKey> expanded;
  std::set<AskKey> texts;
  std::map<AskKey, std::string> accounts;
  std::unordered_map<std::string, std::uint64_t> current;
  std::unordered_map<std::string, std::uint64_t> status_seqs;
  std::unordered_set<std::string> unseen_beads;
  std::vector<News> news;
  Reads reads;
  std::string notice;

  std::uint64_t acked_through = 0;
  std::uint64_t ack_asked = 0;
  std::uint64_t head = 0;
  std::uint64_t timetable_stamp = 0;
  bool no_arrivals = false;
  bool no_flows = false;
  bool no_grants = false;
  bool no_teammates = false;
  bool local = false;
  bool no_pairing = false;
  bool grants_unread = false;
  bool screens_off = false;
  bool no_telemetry = false;
  bool telemetry_refused = false;
  bool no_reactions = false;
  bool show_decided = false;
  bool show_quiet = false;
  bool departures = false;
  bool no_delivery_files = false;
  bool aside = false;  // the model of a yard held open but not shown
  Mode mode = Mode::Chat;
  DecidedChip decided_chip;  // the decided list's filter chip; none shows every class

  // ---- Building ----
  static Model of(State state, ViewFlags flags);
  static Model new_aside(State state);

  // ---- People and parties ----
  void set_users(const std::vector<api::User>& users);
  bool is_operator() const;
  bool own(std::string_view writer, const std::optional<Selected>& selection) const;
  static const Party* party(const std::vector<Party>& parties, std::string_view address);
  std::vector<std::string> sources(const std::optional<Selected>& selection) const;
  std::uint64_t horizon(const std::optional<Selected>& selection) const;
  // Where the shown conversation stands at its top: 0 not settled yet, 1 older mail can still
  // be read, 2 read back to its first letter. 0 when no conversation is shown.
  std::uint8_t top() const;
  // The first and last sequence numbers of the shown conversation's letters; none when no
  // conversation is shown or it has no letters.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> span() const;
  const api::Run* run(std::string_view bead, std::uint64_t ask) const;
  std::vector<std::string> people() const;

  // ---- Read results ----
  Effects on_users(const std::vector<api::User>& users);
  Effects linked(const std::vector<api::Peer>& peers);
  Effects listed(std::uint64_t head, std::vector<api::CrewMember> crew);
  Effects regroup(const std::vector<std::string>& before);
  void on_arrivals(api::Arrivals board);
  void arrivals_failed(const Failure& e);
  Effects flows_failed(const Failure& e);
  void arrivals_failed(const api::Error& e) { arrivals_failed(failure_of(e)); }
  Effects flows_failed(const api::Error& e) { return flows_failed(failure_of(e)); }
  // The Flows read: stored, then the selection reconciled.
  Effects on_flows(api::Flows flows);

  // ---- Rows ----
  std::vector<Row> crew_rows() const;
  std::vector<Row> people_rows() const;
  std::vector<Row> linked_rows() const;
  Row yard_row() const;
  Row arrivals_row() const;
  std::optional<Row> no_line_row() const;
  Row line_row(const api::FlowDepot& line) const;
  std::vector<Row> line_rows() const;
  std::vector<Row> quiet_rows() const;
  std::vector<Row> active_line_rows() const;

  // ---- Opening ----
  // After every change of the selection: what it shows is seen, and the last conversation
  // and timetable row opened are kept.
  void opened();
  // Marks the unread letters the selection shows, and whose mail has been read in, as seen.
  void see();

  // ---- Beads ----
  std::unordered_set<std::string> known_beads() const;
  // Each name known_beads gathers, as often as it is met.
  void each_known_bead(const std::function<void(const std::string&)>& f) const;
  // Whether the beads known now are just those of `context`.
  bool knows_just(EntryContext& context) const;
  Effects read_bead(std::string_view name);
  void timetable_seeded(const std::vector<std::string>& ids, std::uint64_t through);

  // ---- The timetable's queries (model/timetable.h); each walks the last reads anew ----
  // Every flow bead: per depot its flows' stages' beads, then its elsewhere beads; then the
  // unassigned beads.
  std::vector<const api::FlowBead*> flow_beads() const;
  std::uint64_t held_count() const;
  std::uint64_t working_count() const;
  // The first flow bead of the id in that order, with its depot (none on no line).
  std::optional<api::Placed> flow_bead(std::string_view id) const;
  WorkingSplit working_split() const;
  // The beads that wait on the operator, (id, title), first occurrence first.
  std::vector<std::pair<std::string, std::string>> waiting_on_you() const;
  std::optional<ArrivalDetail> arrival_detail(std::string_view id) const;
  std::optional<Route> route_for(std::string_view id) const;
  // The agent session whose screen may be opened for the bead.
  std::optional<std::string> screen_for_bead(std::string_view id) const;

  // ---- Open asks and the decisions list ----
  Effects asks(api::Asks asks);
  std::vector<News> ask_news(const std::vector<api::OpenAsk>& open,
                             const std::vector<api::OpenAsk>& before_open,
                             const std::vector<api::DecidedAsk>& before_decided) const;
  static std::vector<BeadAsks> decision_beads(const std::vector<api::OpenAsk>& open);
  // The beads with open asks as the decisions list draws them: grouped under their topics,
  // the topics in the order they first come, the beads of a topic in the yard's order.
  static std::vector<BeadAsks> beads_by_topic(const std::vector<api::OpenAsk>& open);
  std::uint64_t decisions_count() const;
  std::vector<TopicGroup> decision_groups(Time now) const;
  bool secret_ask(const News& item) const;

  // ---- The decision card ----
  std::optional<DecisionDetail> decision_detail(std::string_view bead, Time now) const;
  const api::BeadAsk* bead_ask(std::string_view bead, std::uint64_t ask) const;

  // ---- Decision outcomes ----
  Effects picked(std::string_view bead, std::uint64_t ask, std::uint64_t option,
                 std::string_view words);
  Effects approved(std::string_view bead, std::uint64_t ask, const api::Approved& answer);
  Effects setup_approved(std::string_view bead, std::uint64_t ask, std::uint64_t option,
                         const api::SetupApproved& answer);
  Effects declined(std::string_view bead, std::uint64_t ask, std::string_view words);
  Effects deferred(std::string_view bead, std::uint64_t ask);
  Effects gave(std::string_view bead, std::uint64_t ask, const std::vector<std::string>& names);
  std::optional<Time> next_return(std::optional<Time> after) const;

  // ---- Order and selection ----
  // A mode's rows in the order its list draws them; the decided history's days are the
  // zone's (UTC when none is given).
  std::vector<Selected> order_in(Mode m, const Zone* zone = nullptr) const;
  std::vector<Selected> order() const;
  bool has_row(const Selected& row) const;
  std::optional<Selected> row_in(Mode m, const std::optional<Selected>& wanted) const;
  Effects open();
  Effects select(const Selected& row);
  Effects step_in(Mode m, std::int64_t step, const Zone* zone = nullptr);
  Effects reselect();
  Effects show(Mode m, const std::optional<Selected>& wanted);
  // Brings a held yard back; each flag that is set is set in the model, the others stay.
  Effects back_to(Mode m, const std::optional<Selected>& wanted, ViewFlags flags);
  std::vector<Row> rows() const;
  std::optional<std::string> row_of(std::string_view name) const;
  std::optional<std::string> folded(std::string_view name) const;
  std::uint64_t rows_above(std::uint64_t seq, const Zone& zone) const;
  // The same count over a given list of lines.
  static std::uint64_t rows_above_in(const std::vector<Entry>& entries, std::uint64_t seq);
  bool answered() const;
  std::optional<std::string> answer_in(const api::Event& e, std::string_view party) const;

  // ---- Choices on a card ----
  std::uint64_t current_of(std::string_view bead, const std::vector<const api::OpenAsk*>& asks) const;
  std::optional<std::uint64_t> current_for(std::string_view bead) const;
  std::optional<AskKey> current_ask() const;
  void select_ask(std::string_view bead, std::uint64_t ask);
  void choose(std::string_view bead, std::uint64_t ask, std::uint64_t option);
  void move_choice(std::string_view bead, std::uint64_t ask, std::int64_t step);
  void clear_choice(std::string_view bead, std::uint64_t ask);
  std::pair<bool, std::uint64_t> setup_pick(std::string_view bead, std::uint64_t ask) const;
  void take_account(std::string_view bead, std::uint64_t ask, std::string_view account);
  void clear_account(std::string_view bead, std::uint64_t ask);
  std::string account_choice(std::string_view bead, std::uint64_t ask) const;
  void toggle_texts(std::string_view bead, std::uint64_t ask);
  bool texts_shown(std::string_view bead, std::uint64_t ask) const;
  void toggle_expand(std::string_view bead, std::uint64_t ask);
  std::optional<AnswerAction> answer_action(std::string_view bead, std::uint64_t ask,
                                            std::string_view words) const;
  std::optional<api::Secret> secret(std::string_view bead, std::uint64_t ask) const;
  std::optional<api::Setup> setup(std::string_view bead, std::uint64_t ask) const;
  std::optional<api::Secret> giving(std::string_view bead, std::uint64_t ask) const;
  std::optional<api::Run> approving(std::string_view bead, std::uint64_t ask) const;
  std::optional<api::Setup> setup_approving(std::string_view bead, std::uint64_t ask) const;
  bool taken_back(std::string_view bead, std::uint64_t ask) const;
  std::optional<std::string> unwritable(std::string_view party) const;

  // ---- The decided history ----
  std::vector<const api::DecidedAsk*> visible_decided() const;
  std::vector<DecidedGroup> decided_groups(Time now, const Zone& zone) const;
  // The shown decided asks by day, the newest day first, as the history draws them.
  std::vector<std::pair<std::optional<std::chrono::year_month_day>, std::vector<const api::DecidedAsk*>>>
  decided_days(const Zone& zone) const;
  std::vector<DecidedEntry> fold_decided(const std::vector<const api::DecidedAsk*>& asks,
                                         const Zone& zone) const;
  DecidedRow decided_row(const api::DecidedAsk& ask, const Zone& zone) const;
  // All (none) first, then the four chips of a class; declined asks count under All alone.
  std::vector<std::pair<DecidedChip, std::uint64_t>> decided_chip_counts() const;
  bool set_decided_filter(std::string_view text);
  void toggle_decided_fold(const std::string& bead, std::uint64_t ask);
  std::optional<DecidedDetail> decided_detail(const std::string& bead, std::uint64_t ask,
                                              const Zone& zone) const;
  static std::string decided_long_outcome(const api::DecidedAsk& ask, const Zone& zone);

  // ---- Grants, teammates, pairing and telemetry ----
  void on_grants(std::vector<api::SourceGrant> grants);
  void grants_failed(const Failure& e);
  void on_teammates(std::vector<api::Teammate> teammates);
  void teammates_failed(const Failure& e);
  bool pair_offered() const;
  void pairing_failed(const Failure& e);
  Effects pairing_open_failed(const Failure& e);
  Effects pairing_close_failed(const Failure& e);
  static Effects read_telemetry(bool no_telemetry);
  // The grants read, unless the grant list is not read over this link.
  Effects read_grants(bool grants_unread) const;
  void telemetry_failed(const Failure& e);
  bool telemetry_set_refused(const Failure& e);
  void grants_failed(const api::Error& e) { grants_failed(failure_of(e)); }
  void teammates_failed(const api::Error& e) { teammates_failed(failure_of(e)); }
  void pairing_failed(const api::Error& e) { pairing_failed(failure_of(e)); }
  Effects pairing_open_failed(const api::Error& e) { return pairing_open_failed(failure_of(e)); }
  Effects pairing_close_failed(const api::Error& e) { return pairing_close_failed(failure_of(e)); }
  void telemetry_failed(const api::Error& e) { telemetry_failed(failure_of(e)); }
  bool telemetry_set_refused(const api::Error& e) { return telemetry_set_refused(failure_of(e)); }

  // ---- Mail ----
  // Notes that the kept letter `seq` came, went or changed in `mail`: kept entries of a
  // thread work out again only the letters noted since they were made.
  void touched(std::uint64_t seq) { letter_changes.note(seq); }
  // The letters a source keeps while nothing shows it: two pages. A list is cut back to
  // them once it holds twice as many, so that cutting is rare; what was cut is read again
  // page by page, as older mail never read is, when the source is shown and scrolled up.
  static constexpr std::size_t unshown_letters = 100;
  // The shown thread stands at its newest letter and follows new ones, as the window tells
  // before each event: the letters far above are cut back too, to these many.
  static constexpr std::size_t followed_letters = 500;
  bool follows_newest = false;
  // Keeps a letter under its source; true when it was not kept before.
  bool add(const std::string& source, api::Letter letter, bool replace_reactions);
  // Cuts back the letters of every source nothing shows (of one source, when named).
  void cut_back();
  void cut_back(const std::string& source);
  // The model of the shown yard put aside when another yard is shown: nothing of it is
  // selected, seen or said, and its letters are cut back.
  void hold();
  Effects conversation(std::string_view party, std::vector<api::Letter> letters);
  Effects page(std::string_view party, std::uint64_t before, std::vector<api::Letter> letters,
               bool more);
  // Asks for the older page of the shown conversation (the field `older` names the sources).
  Effects older_mail();
  Effects sent(std::string_view party);
  bool reading() const;
  // The read of a source's mail: its newest page at first, then what came after the last kept.
  Effects read(std::string_view source);
  // The next older page while an unseen letter the selection shows, or the letter of the
  // reading place to be given back, lies before what is kept.
  Effects read_back();
  std::vector<const api::Letter*> letters(const std::optional<Selected>& selection) const;
  std::vector<Entry> entries_of(const std::optional<Selected>& selection, Time now, const Zone& zone) const;
  // The entry of one letter of a selection as entries_of gives it, from the letters in front
  // of it and behind it there (none at either end).
  Entry entry_between(const api::Letter* before, const api::Letter& letter, const api::Letter* after,
                      const std::optional<Selected>& selection, Time now, const Zone& zone,
                      const KnownBeads& known) const;
  // Brings kept entries up to date: the entries of letters that changed and of their
  // neighbours are worked out again, every one when anything else they read changed.
  // Answers where they changed; none when nothing did.
  std::optional<EntrySplice> refresh_entries(const std::optional<Selected>& selection, Time now, const Zone& zone,
                                             KeptEntries& kept) const;
  std::vector<Entry> entries(Time now, const Zone& zone) const;

  // ---- Reactions, deliveries, look-ups and pictures ----
  void reaction(const api::Event& e);
  Effects reacted(std::uint64_t seq);
  std::optional<std::string> own_reaction(std::uint64_t seq) const;
  void delivery_files(const std::vector<std::uint64_t>& asked, std::vector<DeliveryResult> results);
  Effects hook_files(const api::Event& e);
  // A batch of look-ups: every asked name stops being looked up; each answer, by name, is
  // the id the yard answered with or why the look-up failed.
  void beads_looked(const std::vector<std::string>& asked,
                    std::vector<std::pair<std::string, std::variant<std::string, Failure>>> answers);
  const std::vector<api::BlobRef>& delivered(const api::Notification& n) const;
  std::size_t delivered_count() const;
  Effects link(const std::string& peer) const;
  std::vector<std::string> images() const;
  Effects lookups();
  Effects deliveries_wanted();

  // ---- Notices and unread mail ----
  Effects on_notifications(std::vector<api::Notification> notifications);
  void notice_news(const std::vector<const api::Notification*>& fresh);
  std::vector<Notice> notices() const;
  Notice notice_of(const api::Notification& n) const;
  std::uint64_t yard_unread() const;
  std::vector<std::uint64_t> unseen() const;
  void acked(std::uint64_t through);
  Effects ack();

  // ---- Conversation parties and headers ----
  std::optional<Target> target() const;
  std::vector<std::string> about() const;
  void mail_news(const std::string& writer, const std::string& text);
  Row conversation_row(std::string name, std::string word, std::optional<Tone> tone) const;
  std::vector<std::string> conversation_names() const;
  // (from me, to me) of a mail event.
  std::pair<bool, bool> mail_sides(const api::Event& e) const;

  // ---- Building the shown yard's model, and rebuilding ----
  static std::pair<Model, Effects> new_returning(State state, Mode mode, std::optional<Selected> wanted,
                                                 ViewFlags flags);
  std::pair<Model, Effects> resumed(State state, Mode mode) const;

  // ---- Events ----
  Effects event(const api::Event& e);

 private:
  // The kept letter of a sequence number, searched source by source.
  api::Letter* kept_letter(std::uint64_t seq, std::string* source);
  const api::Letter* kept_letter(std::uint64_t seq) const;
  std::size_t kept_letters() const;
  std::unordered_set<std::uint64_t> hook_seqs() const;
  std::string delivery_words(const api::Letter& letter, const Zone& zone) const;
  std::optional<select::RefSpan> resolve_ref(const select::Ref& ref, const KnownBeads& known) const;
  static AskPreview ask_preview(const api::OpenAsk& ask, Time now);
  // The entries of list[from, to) as entries_of gives them for the whole list.
  std::vector<Entry> entries_in(const std::vector<const api::Letter*>& list, std::size_t from, std::size_t to,
                                const std::optional<Selected>& selection, Time now, const Zone& zone,
                                const KnownBeads& known) const;
  EntryContext entry_context(const std::optional<Selected>& selection, Time now, const Zone& zone) const;
  // Whether the entries worked out for `context` still hold but for their letters and the
  // open asks' ages.
  bool same_context(EntryContext& context, const std::optional<Selected>& selection, const Zone& zone,
                    Time now) const;
  // The kept previews' ages brought to `now`; answers the entries whose ages changed.
  std::optional<EntrySplice> refresh_ages(Time now, KeptEntries& kept) const;
  Effects mail_event(const api::Event& e);
  // Cuts a source's kept letters back to the newest `unshown_letters`, or to the newest
  // `followed_letters` of a shown thread that follows its newest; never a thread read in place.
  void cut_back(const std::string& source, std::vector<api::Letter>& list,
                   const std::vector<std::string>& shown);
  // Whether the selection shows letters of the writer: the yard's row those of writers
  // without a row, a conversation those of writers listed under it.
  bool shows_letters_of(const std::optional<Selected>& selection, std::string_view writer) const;
  Effects operator_changed(const std::string& value);
  // The bead names each kept letter's text names, by sequence number: a letter's text does
  // not change once kept, and look-ups walk the shown conversation after every new letter.
  mutable std::unordered_map<std::uint64_t, std::vector<std::string>> bead_names;
  const std::vector<std::string>& bead_names_of(const api::Letter& letter) const;
  // What a kept letter's text gives its entry, worked out once by sequence number: the
  // cleaned text, whether it is a correction, and the references of its blocks. The text it
  // was worked out from is kept with it, so that a letter made up with a reused number (as
  // tests do) is not given another's words.
  struct LetterText {
    std::string source;
    std::string text;
    bool correction = false;
    std::vector<std::pair<std::size_t, select::Ref>> refs;
  };
  mutable std::unordered_map<std::uint64_t, LetterText> letter_texts;
  const LetterText& letter_text(const api::Letter& letter) const;
  // Look-ups of the names in the given letters, and in one new letter when it is shown.
  Effects lookups_in(const std::vector<const api::Letter*>& letters);
  Effects lookups_of(const std::string& source, std::uint64_t seq);
  const api::OpenAsk* open_ask(std::string_view bead, std::uint64_t ask) const;
  const api::DecidedAsk* decided_ask(std::string_view bead, std::uint64_t ask) const;
  api::DecidedAsk* decided_ask(std::string_view bead, std::uint64_t ask);
  bool is_crew(std::string_view name) const;
  bool is_user(std::string_view name) const;
  // The unseen letters of `waiting` by the chat row their writer is listed under.
  std::unordered_map<std::string, std::uint64_t> unseen_by_row() const;
  Row row_with(std::string name, std::string word, std::optional<Tone> tone,
               const std::unordered_map<std::string, std::uint64_t>& unseen) const;
  // The common end of every decision outcome.
  Effects decided_end(std::string_view bead);
  // Takes an open ask into the decided list, at its front, as the outcome's entry.
  api::DecidedAsk* take_open(std::string_view bead, std::uint64_t ask);
  // The entry an answer lands on, marked answered: the decided one (no longer put aside) or,
  // with `taken` set, the open ask taken in. Null when the ask is neither.
  api::DecidedAsk* answered_entry(std::string_view bead, std::uint64_t ask, bool& taken);
};

// The chat row of each name asked, each worked out once: a list's letters come from few
// writers.
class RowMemo {
 public:
  explicit RowMemo(const Model& m) : m_(m) {}
  const std::optional<std::string>& operator()(const std::string& name) {
    auto it = memo_.find(name);
    if (it == memo_.end()) it = memo_.emplace(name, m_.row_of(name)).first;
    return it->second;
  }

 private:
  const Model& m_;
  std::unordered_map<std::string, std::optional<std::string>> memo_;
};

// ---- Free functions ----
std::vector<Party> parties(const std::vector<api::Peer>& peers);
std::map<std::string, std::string> trusted(const std::vector<api::Peer>& peers);
bool foreign_bead(std::string_view name);
std::vector<std::string> named_beads(const std::vector<markdown::Block>& blocks);
std::string decision_meta(const api::OpenAsk& ask, std::optional<std::size_t> options, Time now);
std::string card_question(std::string_view question, std::string_view asker, bool approval);
std::string taken_back(const api::DecidedAsk& entry);

}  // namespace model
