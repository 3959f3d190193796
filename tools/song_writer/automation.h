// Controller automation with a planned event count: a controller's spans are
// collected first and then share the count the song needs, in proportion to
// their length (times a weight), so the total is exact by construction.
#pragma once

#include <string>
#include <vector>

#include "tools/song_writer/score_writer.h"

namespace song_writer {

class Automation {
 public:
  Automation(int instrument, int controller, int events)
      : instrument_(instrument), controller_(controller), events_(events) {}

  // A shaped span (see the compiler's curve shapes) from beat0 to beat1.
  void span(const std::string& shape, double beat0, int value0, double beat1, int value1, int cycles = 1,
            double weight = 1.0);
  // A single point.
  void point(double beat, int value);

  // Writes every span with its share of the events; false (and nothing
  // written) when the spans cannot hold exactly that many.
  bool commit(ScoreWriter& score, std::string* problem) const;

 private:
  struct Span {
    std::string shape;
    long tick0, tick1;
    int value0, value1, cycles;
    double weight;
  };
  int instrument_, controller_, events_;
  std::vector<Span> spans_;
};

}  // namespace song_writer
