// What the model's word forms read of a failed yard call: its case, its flags and its
// sentence. Built from the client's error by `failure_of`, so the words can be tested
// without a client.
#pragma once

#include <string>

#include "api/error.h"

namespace model {

struct Failure {
  enum class Case { Down, Slow, Refused, Unreadable, NotLetIn, SignedOut, Gateway, NoYard, Quiet };
  Case kind = Case::Down;
  // Slow: the request is safe to repeat and is being sent again.
  bool retrying = false;
  // Slow: the request was written whole before time ran out.
  bool sent = false;
  // Refused: the yard's machine word and its own words.
  std::string code;
  std::string message;
  // The error's one sentence, as the operator reads it.
  std::string sentence;
};

// How a failed acting call stands: it may have happened, nothing was sent, or it was
// refused.
enum class Outcome { Open, NothingSent, Refused };

Outcome outcome_of(const Failure& f);

// What the model reads of a yard call's error.
Failure failure_of(const api::Error& e);

// Whether the failure is the yard's refusal whose words begin with "no such method": its
// program does not know the call.
bool unknown_call(const Failure& f);

}  // namespace model
