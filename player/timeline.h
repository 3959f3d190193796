// The section rule: the current section is the first, in table order, whose
// end beat is greater than the beat (start beats are not compared).
#pragma once

namespace player {

// Returns the section index, or -1 when no section qualifies (beat >= kShowEndBeat).
int findSection(float beat);

}  // namespace player
