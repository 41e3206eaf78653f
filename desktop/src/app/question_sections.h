// What became of a question asked in words, on the page: the notice of a question that no
// capability reads with the closest capabilities, and how a read question was read with the
// other capabilities that could read it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/theme.h"

namespace desk {

// The section of an unread question; the capability whose link was clicked.
std::optional<CapabilityRef> question_section(const AppState& s, const UnreadQuestion& notice, const Palette& p);

// Whether the page shows the reading: the reading opened this page, and the page is the
// reading's own capability or one of its alternatives.
bool page_shows_reading(const AppState& s, const CapabilityPage& page);

// The section of a read question on the page; the other reading whose link was clicked.
std::optional<CapabilityRef> reading_section(const AppState& s, const QuestionReading& reading,
                                             const CapabilityPage& page, const Palette& p);

// "Read from the question: a = 1, b = 2 kg." (empty without values).
std::string read_values_line(const std::vector<ReadValue>& values);

// The reading's own capability and its alternatives, without the page's.
std::vector<const SearchHit*> other_readings(const QuestionReading& reading, std::string_view model_id,
                                             std::string_view key);

}  // namespace desk
