// The run as a JUnit XML report, the form CI servers read: one test suite a
// script, one test case a step.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ecf::script {

struct JunitCase {
  enum class State { Passed, Failed, Skipped };
  std::string name;  // UTF-8
  std::string classname;
  double seconds = 0;
  State state = State::Passed;
  std::string message;  // for Failed: the expectation and what was wrong
  std::string output;   // the step's line
};

struct JunitSuite {
  std::string name;
  std::vector<JunitCase> cases;
};

std::string JunitXml(const std::vector<JunitSuite>& suites);

// Text fit for XML 1.0 content and attribute values: the five markup
// characters as entities, characters XML cannot carry (controls but tab,
// line feed and carriage return) as "\xNN", bytes that are no UTF-8 as U+FFFD.
std::string XmlEscape(std::string_view utf8);

}  // namespace ecf::script
