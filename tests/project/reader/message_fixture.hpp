// Shared set-up of the message tests: fresh names and message tables, small project files
// loaded with their line starts recorded (as the scanner would), and the capture of what a
// report writes to descriptors 1 and 2.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/uintp.hpp"
#include "driver/start_up.hpp"
#include "project/reader/err_vars.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/scan_support.hpp"
#include "project/reader/sinput.hpp"
#include "support/descriptor_capture.hpp"

namespace Message_Test_Support {

using Test_Support::Descriptor_Capture;

// What one report wrote.
struct Report_Output {
  std::string Out;
  std::string Err;
};

class Message_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Start_Up::Start_Run();
    dir_ = std::filesystem::temp_directory_path() /
           ("zizerav-messages-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Writes Text to the file Name of the test folder and loads it, recording every line
  // start as the scanner does when it passes the line ends.
  Sinput::Source_Index Load(const std::string& Name, std::string_view Text) {
    const std::string path = (dir_ / Name).string();
    std::ofstream(path, std::ios::binary) << Text;
    const Sinput::Source_Index file = Scan_Support::Load_Project_Source(path);
    const Sinput::Text_Position first = Sinput::First_Position_Of(file);
    for (std::size_t i = 0; i < Text.size(); ++i) {
      const bool cr_alone = Text[i] == '\r' && (i + 1 >= Text.size() || Text[i + 1] != '\n');
      if ((Text[i] == '\n' || cr_alone) && i + 1 < Text.size()) {
        Sinput::Record_Line_Start(file, first + static_cast<Sinput::Text_Position>(i) + 1);
      }
    }
    return file;
  }

  std::string Path_Of(const std::string& Name) const { return (dir_ / Name).string(); }

  // The position of a line and column (the column counted in characters, from 1).
  static Sinput::Text_Position At(Sinput::Source_Index File, int Line, int Column) {
    return Sinput::Position_Of_Line(Line, File) + Column - 1;
  }

  // The texts of the live messages of the chain, in chain order.
  static std::vector<std::string> Live_Texts() {
    std::vector<std::string> texts;
    for (Erroutc::Message_Ref m = Erroutc::First_Message; m != Erroutc::No_Message;
         m = Erroutc::Errors[m].Next) {
      if (!Erroutc::Errors[m].Deleted) texts.emplace_back(Erroutc::Message_Text_Of(m));
    }
    return texts;
  }

  static Report_Output Report() {
    Descriptor_Capture out(1);
    Descriptor_Capture err(2);
    Errutil::Report_Messages("project");
    Report_Output result;
    result.Err = err.Finish();
    result.Out = out.Finish();
    return result;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace Message_Test_Support
