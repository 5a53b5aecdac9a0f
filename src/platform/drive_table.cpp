/*
 * Keeps one slot for each of the 26 letters, reached through find(). The setters fill a slot's
 * fixed drive or its scripts; ready() and space() count the call, take the next scripted answer,
 * and fall back on the fixed drive once the script is empty.
 */
#include "platform/drive_table.h"

#include <stdexcept>

namespace balnex::platform {

drive_table::slot* drive_table::find(char letter) {
  // Both 'c' and 'C' give slot 2; null means the character is no drive letter.
  const auto upper = drive_letter(letter);
  return upper ? &slots_[static_cast<std::size_t>(*upper - 'A')] : nullptr;
}

const drive_table::slot* drive_table::find(char letter) const {
  return const_cast<drive_table*>(this)->find(letter);
}

void drive_table::set(char letter, drive d) {
  slot* s = find(letter);
  if (!s) throw std::invalid_argument("not a drive letter");
  // Only the fixed drive is replaced; scripts and call counts stay.
  s->d = std::move(d);
}

void drive_table::script_ready(char letter, std::deque<bool> answers) {
  slot* s = find(letter);
  if (!s) throw std::invalid_argument("not a drive letter");
  s->ready_script = std::move(answers);
}

void drive_table::script_space(char letter, std::deque<std::optional<drive_space>> answers) {
  slot* s = find(letter);
  if (!s) throw std::invalid_argument("not a drive letter");
  s->space_script = std::move(answers);
}

int drive_table::ready_calls(char letter) const {
  const slot* s = find(letter);
  return s ? s->ready_calls : 0;
}

int drive_table::space_calls(char letter) const {
  const slot* s = find(letter);
  return s ? s->space_calls : 0;
}

drive_kind drive_table::kind(char letter) {
  const slot* s = find(letter);
  return s ? s->d.kind : drive_kind::none;
}

std::optional<std::filesystem::path> drive_table::root(char letter) {
  const slot* s = find(letter);
  if (!s || s->d.kind == drive_kind::none || s->d.folder.empty()) return std::nullopt;
  return s->d.folder;
}

bool drive_table::ready(char letter) {
  slot* s = find(letter);
  if (!s) return false;
  ++s->ready_calls;
  // A script wins even for a letter without a drive. With {false, true} and a fixed ready of
  // false, three calls answer false, true, false.
  if (!s->ready_script.empty()) {
    const bool answer = s->ready_script.front();
    s->ready_script.pop_front();
    return answer;
  }
  return s->d.kind != drive_kind::none && s->d.ready;
}

std::optional<drive_space> drive_table::space(char letter) {
  slot* s = find(letter);
  if (!s) return std::nullopt;
  ++s->space_calls;
  if (!s->space_script.empty()) {
    // A scripted nullopt is itself an answer and does not fall through to the fixed drive.
    auto answer = s->space_script.front();
    s->space_script.pop_front();
    return answer;
  }
  if (s->d.kind == drive_kind::none || !s->d.ready) return std::nullopt;
  return s->d.space;
}

}  // namespace balnex::platform
