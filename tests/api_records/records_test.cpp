// Each family of records: its defaults, its required key, its lengths and its kinds.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using namespace records_test;

TEST(Asks, Defaults) {
  const api::OpenAsk open = as<api::OpenAsk>(R"({"bead":"b"})");
  EXPECT_EQ(open, (api::OpenAsk{.bead = "b"}));
  EXPECT_TRUE(open.concealed);  // true when absent
  EXPECT_FALSE(open.secret || open.run || open.setup || open.identity);
  EXPECT_TRUE(as<api::BeadAsk>("{}").concealed);
  EXPECT_TRUE(as<api::DecidedAsk>(R"(["b"])").concealed);
  EXPECT_FALSE(as<api::OpenAsk>(R"({"bead":"b","concealed":false})").concealed);
  EXPECT_EQ(as<api::BeadAsk>("{}"), api::BeadAsk{});
  EXPECT_EQ(as<api::Asks>(R"({"open":null,"decided":null})"), api::Asks{});
  // An identity given as an empty object is there.
  EXPECT_EQ(as<api::OpenAsk>(R"({"bead":"b","identity":{}})").identity, api::Identity{});
  // One weight, even with empty texts, is a weight.
  EXPECT_EQ(as<api::OpenAsk>(R"({"bead":"b","weight":[{}]})").weight.size(), 1u);
  EXPECT_EQ(as<api::OpenAsk>(R"({"bead":"b","weight":[{"class":"money","line":"spends"}]})").weight[0],
            (api::AskWeight{.class_ = "money", .line = "spends"}));
}

TEST(Asks, Rules) {
  const Case cases[] = {
      {"open ask without bead", fails<api::OpenAsk>, "{}", "missing field `bead`"},
      {"decided ask without bead", fails<api::DecidedAsk>, "{}", "missing field `bead`"},
      {"empty open ask array", fails<api::OpenAsk>, "[]", "invalid length 0, expected struct OpenAsk with 13 elements"},
      {"empty decided ask array", fails<api::DecidedAsk>, "[]",
       "invalid length 0, expected struct DecidedAsk with 21 elements"},
      {"open ask of 14", fails<api::OpenAsk>, R"(["b","","",0,"","","",null,true,null,null,null,[],1])",
       "invalid length 14, expected fewer elements in array"},
      {"decided ask of 21", fails<api::DecidedAsk>,
       R"(["b","","",0,"","","","answered",1,"Yes","","me","",null,false,["K"],null,null,null,null,{"argv":["x"]}])", ""},
      {"bead ask of 23", fails<api::BeadAsk>,
       R"([1,"","","","",[],[],0,"",[],"open",0,"","","",null,true,[],null,null,null,[],null])", ""},
      {"bead ask of 24", fails<api::BeadAsk>,
       R"([1,"","","","",[],[],0,"",[],"open",0,"","","",null,true,[],null,null,null,[],null,1])",
       "invalid length 24, expected fewer elements in array"},
      {"concealed null", fails<api::OpenAsk>, R"({"bead":"b","concealed":null})", "invalid type: null, expected a boolean"},
      {"ask as text", fails<api::OpenAsk>, R"({"bead":"b","ask":"3"})", "invalid type: string \"3\", expected u64"},
      {"ask as 3.0", fails<api::OpenAsk>, R"({"bead":"b","ask":3.0})", "invalid type: floating point `3.0`, expected u64"},
      {"ask as -3", fails<api::OpenAsk>, R"({"bead":"b","ask":-3})", "invalid value: integer `-3`, expected u64"},
      {"weight as text", fails<api::OpenAsk>, R"({"bead":"b","weight":"x"})", "invalid type: string \"x\", expected a sequence"},
      {"one bad ask in decided", fails<api::Asks>, R"({"open":[],"decided":[{"bead":"b"},{"bead":"c","option":-1}]})",
       "invalid value: integer `-1`, expected u64"},
      {"asks as null", fails<api::Asks>, "null", "invalid type: null, expected struct Asks"},
      {"an option of three", fails<api::BeadAsk>, R"({"options":[["a","b","c"]]})",
       "invalid length 3, expected fewer elements in array"},
      {"env as text", fails<api::Secret>, R"({"env":"A"})", "invalid type: string \"A\", expected a sequence"},
      {"env holding null", fails<api::Secret>, R"({"env":[null]})", "invalid type: null, expected a string"},
      {"secret line null", fails<api::OpenAsk>, R"({"bead":"b","secret":{"line":null}})",
       "invalid type: null, expected a string"},
      {"about as a string", fails<api::BeadAsk>, R"({"about":["b1"]})", "invalid type: string \"b1\", expected struct AboutBead"},
  };
  run(cases);
  EXPECT_EQ(as<api::Secret>(R"(["src",null,"give it"])"), (api::Secret{.source = "src", .line = "give it"}));
  EXPECT_EQ(as<api::Secret>(R"(["src",["A","B"]])"), (api::Secret{.source = "src", .env = {"A", "B"}}));
  EXPECT_EQ(as<api::AskOption>(R"(["Yes"])"), api::AskOption{.label = "Yes"});
  const api::DecidedAsk d =
      as<api::DecidedAsk>(R"(["b","","",0,"","","","answered",1,"Yes","","me","",null,false,["K"],null,null,null,null,{"argv":["x"]}])");
  EXPECT_EQ(d.option_label, "Yes");
  EXPECT_FALSE(d.concealed);
  EXPECT_EQ(d.given, std::vector<std::string>{"K"});
  ASSERT_TRUE(d.ran);
  EXPECT_EQ(d.ran->argv, std::vector<std::string>{"x"});
}

TEST(Setups, Rules) {
  const Case cases[] = {
      {"an empty setup", fails<api::Setup>, "{}", ""},
      {"given null", fails<api::Setup>, R"({"given":null})", "invalid type: null, expected a boolean"},
      {"missing null", fails<api::Setup>, R"({"missing":null})", ""},
      {"pack null", fails<api::Setup>, R"({"pack":null})", "invalid type: null, expected a string"},
      {"setup missing as one text", fails<api::Setup>, R"({"missing":"A"})", "invalid type: string \"A\", expected a sequence"},
      {"given missing as a list", fails<api::Given>, R"({"missing":["A"]})", "invalid type: sequence, expected a string"},
      {"grant without source", fails<api::SourceGrant>, "{}", "missing field `source`"},
      {"empty grant array", fails<api::SourceGrant>, "[]", "invalid length 0, expected struct SourceGrant with 9 elements"},
      {"grant of one text", fails<api::SourceGrant>, R"(["s"])", ""},
      {"a given entry as text", fails<api::SourceGrant>, R"({"source":"s","given":{"c":"x"}})",
       "invalid type: string \"x\", expected struct GrantGiven"},
      {"a kind as a number", fails<api::SourceGrant>, R"({"source":"s","kinds":{"c":1}})",
       "invalid type: integer `1`, expected a string"},
      {"a negative ask of a setup approval", fails<api::SetupApproved>, R"({"ask":-1})",
       "invalid value: integer `-1`, expected u64"},
      {"a negative ask of a grant", fails<api::GrantGiven>, R"({"ask":-1})", "invalid value: integer `-1`, expected u64"},
      {"approved as null", fails<api::Approved>, "null", "invalid type: null, expected struct Approved"},
      {"source grants as an object", fails<std::vector<api::SourceGrant>>, "{}", "invalid type: map, expected a sequence"},
      {"a candidate's values holding a number", fails<api::Setup>, R"({"candidates":[{"values":{"a":1}}]})",
       "invalid type: integer `1`, expected a string"},
      {"a carried source as a number", fails<api::Setup>, R"({"carried":[1]})", "invalid type: integer `1`, expected struct RunSource"},
  };
  run(cases);
  EXPECT_EQ(as<api::SourceGrant>(R"({"source":"s","kinds":null,"given":null})"), api::SourceGrant{.source = "s"});
  EXPECT_EQ(as<api::SourceGrant>(R"({"source":"s","given":{"c":["at","by","b",4,"who"]}})").given.at("c"),
            (api::GrantGiven{.at = "at", .by = "by", .bead = "b", .ask = 4, .asker = "who"}));
  // A candidate's values are walked in byte order of their names, whatever the answer's order.
  const api::SetupCandidate c = as<api::SetupCandidate>(R"({"values":{"b":"2","a":"1","B":"0"}})");
  std::string order;
  for (const auto& [name, value] : c.values) order += name;
  EXPECT_EQ(order, "Bab");
  EXPECT_EQ(as<api::Setup>(R"({"presets":[["p",[["src",["read"]]]]],"to":[{"crew":"c"}]})"),
            (api::Setup{.presets = {api::SetupPreset{.name = "p", .grants = {api::SetupGrant{.source = "src", .calls = {"read"}}}}},
                        .to = {api::SetupGrantee{.crew = "c"}}}));
}

TEST(Runs, Rules) {
  const Case cases[] = {
      {"argv null", fails<api::Run>, R"({"argv":null})", ""},
      {"argv as text", fails<api::Run>, R"({"argv":"x"})", "invalid type: string \"x\", expected a sequence"},
      {"argv holding null", fails<api::Run>, R"({"argv":[null]})", "invalid type: null, expected a string"},
      {"back_by null", fails<api::Run>, R"({"back_by":null})", "invalid type: null, expected a string"},
      {"carried holding null", fails<api::Run>, R"({"carried":[null]})", "invalid type: null, expected struct RunSource"},
      {"carried null", fails<api::Run>, R"({"carried":null})", ""},
      {"pack as text", fails<api::Run>, R"({"pack":"p"})", "invalid type: string \"p\", expected struct RunPack"},
      {"plan as text", fails<api::Run>, R"({"pack":{"plan":"x"}})", "invalid type: string \"x\", expected struct RunPlan"},
      {"failed as the word true", fails<api::Ran>, R"({"failed":"true"})", "invalid type: string \"true\", expected a boolean"},
      {"a file of four texts", fails<api::RunFile>, R"(["p","t","s","x"])", "invalid length 4, expected fewer elements in array"},
      {"a diff of five texts", fails<api::RunFileDiff>, R"(["p","o","n","d","x"])",
       "invalid length 5, expected fewer elements in array"},
      {"a removed entry of four texts", fails<api::RunRemoved>, R"(["p","s","t","x"])",
       "invalid length 4, expected fewer elements in array"},
      {"a file as text", fails<api::RunSource>, R"({"files":["p"]})", "invalid type: string \"p\", expected struct RunFile"},
      {"a plan object with a number", fails<api::RunPack>, R"({"plan":{"objects":[{"diff":1}]}})",
       "invalid type: integer `1`, expected a string"},
  };
  run(cases);
  EXPECT_EQ(as<api::Run>("{}"), api::Run{});
  EXPECT_EQ(as<api::Run>("[]"), api::Run{});
  EXPECT_EQ(as<api::Run>(R"({"pack":null})").pack, std::nullopt);
  EXPECT_EQ(as<api::Run>(R"({"pack":{}})").pack, api::RunPack{});
  EXPECT_EQ(as<api::RunPack>(R"({"plan":{}})").plan, api::RunPlan{});
  EXPECT_EQ(as<api::RunPack>(R"({"plan":null})").plan, std::nullopt);
  EXPECT_EQ(as<api::RunFile>(R"(["p","t"])"), (api::RunFile{.program = "p", .text = "t"}));
  EXPECT_EQ(as<api::Run>(R"({"carried":[["src","decl",[["p","t","s"]],[["p","o","n","d"]],[["path","s",""]]]]})"),
            (api::Run{.carried = {api::RunSource{.name = "src",
                                                 .text = "decl",
                                                 .files = {api::RunFile{"p", "t", "s"}},
                                                 .old = {api::RunFileDiff{"p", "o", "n", "d"}},
                                                 .removed = {api::RunRemoved{"path", "s", ""}}}}}));
  EXPECT_NE(as<api::Run>(R"({"does":["a","b"]})"), as<api::Run>(R"({"does":["b","a"]})"));
}

TEST(Beads, Rules) {
  const Case cases[] = {
      {"an empty bead", fails<api::Bead>, "{}", ""},
      {"an empty bead array", fails<api::Bead>, "[]", ""},
      {"an empty note array", fails<api::BeadNote>, "[]", ""},
      {"an empty file array", fails<api::BlobRef>, "[]", ""},
      {"labels holding a number", fails<api::Bead>, R"({"labels":["a",2]})", "invalid type: integer `2`, expected a string"},
      {"a negative note seq", fails<api::Bead>, R"({"notes":[{"seq":-1}]})", "invalid value: integer `-1`, expected u64"},
      {"a bead as null", fails<api::Bead>, "null", "invalid type: null, expected struct Bead"},
      {"a note of seven", fails<api::BeadNote>, R"([1,"","","","",[],1])", "invalid length 7, expected fewer elements in array"},
      {"a file's not_taken null", fails<api::BlobRef>, R"({"not_taken":null})", "invalid type: null, expected a string"},
      {"a file's bytes as digits", fails<api::BlobRef>, R"({"bytes":"12"})", "invalid type: string \"12\", expected u64"},
      {"a file's bytes as 12.0", fails<api::BlobRef>, R"({"bytes":12.0})", "invalid type: floating point `12.0`, expected u64"},
      {"a bad file of a note", fails<api::Bead>, R"({"notes":[{"files":[{"bytes":0.5}]}]})",
       "invalid type: floating point `0.5`, expected u64"},
      {"a bad ask of a bead", fails<api::Bead>, R"({"asks":[{"concealed":"no"}]})",
       "invalid type: string \"no\", expected a boolean"},
  };
  run(cases);
  EXPECT_EQ(as<api::Bead>(R"({"id":"b","labels":null,"notes":null,"asks":null})"), api::Bead{.id = "b"});
  EXPECT_EQ(as<api::BlobRef>(R"({"not_taken":"too big","hash":""})"), api::BlobRef{.not_taken = "too big"});
}

TEST(Flows, Rules) {
  const Case cases[] = {
      {"a row without bead", fails<api::Arrivals>, R"({"rows":[{"bead":"a"},{"title":"t"}]})", "missing field `bead`"},
      {"an empty row array", fails<api::Arrival>, "[]", "invalid length 0, expected struct Arrival with 8 elements"},
      {"an empty depot array", fails<api::FlowDepot>, "[]", "invalid length 0, expected struct FlowDepot with 6 elements"},
      {"an empty flow array", fails<api::Flow>, "[]", "invalid length 0, expected struct Flow with 5 elements"},
      {"an empty stage array", fails<api::FlowStage>, "[]", "invalid length 0, expected struct FlowStage with 8 elements"},
      {"an empty bead array", fails<api::FlowBead>, "[]", "invalid length 0, expected struct FlowBead with 12 elements"},
      {"an empty landing array", fails<api::FlowLanding>, "[]",
       "invalid length 0, expected struct FlowLanding with 3 elements"},
      {"every list null", fails<api::Flows>,
       R"({"depots":[{"name":"d","flows":[{"name":"f","stages":[{"stage":"s","beads":null}],"landings":null}],"elsewhere":null}],"unassigned":null})",
       ""},
      {"rows null", fails<api::Arrivals>, R"({"rows":null})", ""},
      {"travelling null", fails<api::Flows>, R"({"travelling":null})", "invalid type: null, expected usize"},
      {"human null", fails<api::FlowStage>, R"({"stage":"s","human":null})", "invalid type: null, expected a boolean"},
      {"limit negative", fails<api::FlowStage>, R"({"stage":"s","limit":-1})", "invalid value: integer `-1`, expected usize"},
      {"working as 1", fails<api::FlowBead>, R"({"bead":"b","working":1})", "invalid type: integer `1`, expected a boolean"},
      {"a landing without bead", fails<api::Flow>, R"({"name":"f","landings":[{"title":"t"}]})", "missing field `bead`"},
  };
  run(cases);
  const api::FlowStage stage = as<api::FlowStage>(R"({"stage":"s","limit":null})");
  EXPECT_EQ(stage.limit, std::nullopt);
  EXPECT_EQ(stage.taken, std::nullopt);
  EXPECT_EQ(as<api::FlowStage>(R"(["s","g",true,"turn",false,0,3])"),
            (api::FlowStage{.stage = "s", .group = "g", .human = true, .lamp = "turn", .limit = 0, .taken = 3}));
  EXPECT_EQ(as<api::Flows>("{}"), api::Flows{});
}

TEST(People, Rules) {
  const Case cases[] = {
      {"a crew member without name", fails<std::vector<api::CrewMember>>, R"([{"name":"a"},{"state":"running"}])",
       "missing field `name`"},
      {"an empty crew member array", fails<api::CrewMember>, "[]", "invalid length 0, expected struct CrewMember with 6 elements"},
      {"crew as an object", fails<std::vector<api::CrewMember>>, "{}", "invalid type: map, expected a sequence"},
      {"a user as null", fails<api::User>, "null", "invalid type: null, expected struct User"},
      {"an empty user array", fails<api::User>, "[]", "invalid length 0, expected struct User with 3 elements"},
      {"a negative cursor", fails<api::User>, R"({"name":"u","cursor":-1})", "invalid value: integer `-1`, expected u64"},
      {"a cursor of 2.0", fails<api::User>, R"({"name":"u","cursor":2.0})", "invalid type: floating point `2.0`, expected u64"},
      {"devices as text", fails<api::Teammate>, R"({"name":"t","devices":"phone"})",
       "invalid type: string \"phone\", expected a sequence"},
      {"a device without name", fails<api::Teammate>, R"({"name":"t","devices":[{"last_used":"x"}]})", "missing field `name`"},
      {"an empty device array", fails<api::TeammateDevice>, "[]",
       "invalid length 0, expected struct TeammateDevice with 2 elements"},
      {"an empty teammate array", fails<api::Teammate>, "[]", "invalid length 0, expected struct Teammate with 6 elements"},
      {"removal without bead", fails<api::Uninvited>, R"({"ask":1})", "missing field `bead`"},
      {"an empty removal array", fails<api::Uninvited>, "[]", "invalid length 0, expected struct Uninvited with 2 elements"},
  };
  run(cases);
  EXPECT_EQ(as<api::CrewMember>(R"({"name":"c"})"), api::CrewMember{.name = "c"});
  EXPECT_EQ(as<api::Teammate>(R"({"name":"t","devices":null})"), api::Teammate{.name = "t"});
  EXPECT_EQ(as<api::TeammateDevice>(R"(["phone"])"), api::TeammateDevice{.name = "phone"});
  EXPECT_EQ(as<api::Uninvited>(R"(["b"])"), api::Uninvited{.bead = "b"});
  EXPECT_EQ(as<api::CrewMember>(R"(["c",true,"running","idle",false,true])"),
            (api::CrewMember{.name = "c", .enabled = true, .state = "running", .status = "idle", .login_led = true}));
}

TEST(Notices, Rules) {
  const Case cases[] = {
      {"a notice without seq", fails<api::Notifications>, R"({"notifications":[{"seq":1},{"kind":"hook"}]})",
       "missing field `seq`"},
      {"an empty notice array", fails<api::Notification>, "[]",
       "invalid length 0, expected struct Notification with 6 elements"},
      {"notices as an object", fails<api::Notifications>, R"({"notifications":{}})", "invalid type: map, expected a sequence"},
      {"notices null", fails<api::Notifications>, R"({"notifications":null})", ""},
      {"a screen of null", fails<api::SessionScreen>, R"({"screen":null})", "invalid type: null, expected a string"},
      {"a screen of two", fails<api::SessionScreen>, R"(["a","b"])", "invalid length 2, expected fewer elements in array"},
      {"a screen of one", fails<api::SessionScreen>, R"(["a"])", ""},
      {"hosted as the word true in a preview", fails<api::TelemetryPreview>, R"({"hosted":"true"})",
       "invalid type: string \"true\", expected a boolean"},
      {"source days as a number", fails<api::TelemetryPreview>, R"({"source_days":1})",
       "invalid type: integer `1`, expected a sequence"},
      {"hosted as a flag in the settings", fails<api::Settings>, R"({"hosted":true})",
       "invalid type: boolean `true`, expected a string"},
      {"files_max as a number", fails<api::Settings>, R"({"files_max":64})", "invalid type: integer `64`, expected a string"},
      {"operator null", fails<api::Settings>, R"({"operator":null})", "invalid type: null, expected a string"},
      {"a telemetry change with a string flag", fails<api::TelemetryChange>, R"({"changed":"yes"})",
       "invalid type: string \"yes\", expected a boolean"},
  };
  run(cases);
  EXPECT_EQ(as<api::TelemetryPreview>(R"({"request":null})").request, std::nullopt);
  EXPECT_EQ(as<api::TelemetryPreview>("{}").request, std::nullopt);
  EXPECT_EQ(as<api::TelemetryPreview>(R"({"request":{}})").request, json::Value(json::Object{}));
  EXPECT_EQ(as<api::TelemetryPreview>(R"({"request":"x"})").request, json::Value("x"));
  EXPECT_EQ(as<api::TelemetryPreview>(R"({"request":[1,{"a":null}]})").request, tree(R"([1,{"a":null}])"));
  EXPECT_EQ(as<api::Settings>(R"({"operator":"op","blob_max_bytes":"10"})"),
            (api::Settings{.operator_ = "op", .blob_max_bytes = "10"}));
  EXPECT_EQ(as<api::Settings>(R"(["op","1","2","true"])"),
            (api::Settings{.operator_ = "op", .blob_max_bytes = "1", .files_max = "2", .hosted = "true"}));
}

TEST(Mail, Rules) {
  const Case cases[] = {
      {"a letter without seq", fails<api::Letter>, R"({"text":"hi"})", "missing field `seq`"},
      {"reactions null", fails<api::Letter>, R"({"seq":1,"reactions":null})", "invalid type: null, expected a sequence"},
      {"reactions null in positional form", fails<api::Letter>, R"([1,"","","","",false,null])",
       "invalid type: null, expected a sequence"},
      {"an inbox holding a bad letter", fails<api::Inbox>, R"({"mail":[{"seq":1,"reactions":null}]})",
       "invalid type: null, expected a sequence"},
      {"files null", fails<api::Letter>, R"({"seq":1,"files":null})", ""},
      {"a reaction of three", fails<api::Reaction>, R"(["a","b","c"])", "invalid length 3, expected fewer elements in array"},
      {"a peer without name", fails<std::vector<api::Peer>>, R"([{"name":"p"},{"send":["mail"]}])", "missing field `name`"},
      {"an empty peer array", fails<api::Peer>, "[]", "invalid length 0, expected struct Peer with 5 elements"},
      {"an empty roster entry array", fails<api::RosterEntry>, "[]",
       "invalid length 0, expected struct RosterEntry with 4 elements"},
      {"send as one text", fails<api::Peer>, R"({"name":"p","send":"mail"})", "invalid type: string \"mail\", expected a sequence"},
      {"trust holding a number", fails<api::Peer>, R"({"name":"p","trust":{"a":1}})", "invalid type: integer `1`, expected a string"},
      {"mail as the word true", fails<api::RosterEntry>, R"({"name":"r","mail":"true"})",
       "invalid type: string \"true\", expected a boolean"},
      {"mail null", fails<api::RosterEntry>, R"({"name":"r","mail":null})", "invalid type: null, expected a boolean"},
      {"a roster entry without name", fails<api::Peer>, R"({"name":"p","said":{"roster":[{"kind":"user"}]}})",
       "missing field `name`"},
  };
  run(cases);
  EXPECT_EQ(as<api::Letter>(R"({"seq":3})"), api::Letter{.seq = 3});
  EXPECT_EQ(as<api::Inbox>("{}"), api::Inbox{});
  EXPECT_EQ(as<api::Inbox>("[]"), api::Inbox{});
  EXPECT_EQ(as<api::Queued>("[]"), api::Queued{});
  EXPECT_EQ(as<api::Peer>(R"({"name":"p","said":null})").said, std::nullopt);
  EXPECT_EQ(as<api::Peer>(R"({"name":"p"})").said, std::nullopt);
  EXPECT_EQ(as<api::Peer>(R"({"name":"p","said":{"roster":null}})").said, api::Said{});
  EXPECT_EQ(as<api::Said>("[]"), api::Said{});
  EXPECT_EQ(as<api::Peer>(R"(["p",["mail"],null,{"ann":"anna"},[[["r","user","lead",true]]]])"),
            (api::Peer{.name = "p",
                       .send = {"mail"},
                       .trust = {{"ann", "anna"}},
                       .said = api::Said{.roster = {api::RosterEntry{"r", "user", "lead", true}}}}));
  EXPECT_EQ(as<api::Letter>(R"([7,"at","a","b","hi",true,[["x","+1"]],[["h"]],"queued"])"),
            (api::Letter{.seq = 7,
                         .at = "at",
                         .from = "a",
                         .to = "b",
                         .text = "hi",
                         .read = true,
                         .reactions = {api::Reaction{"x", "+1"}},
                         .files = {api::BlobRef{.hash = "h"}},
                         .delivery = "queued"}));
}

}  // namespace
