// Posting and reporting of messages about project files: the one door through which the
// scanner, the parser, the evaluator and the project check report errors and warnings. A
// posted text has its insertion characters expanded, is stored in order of file and
// position, and is counted; Report_Messages writes them all at the end of the reading phase,
// briefly on standard error, or with "-v" as a listing on standard output.
#pragma once

#include <string>
#include <string_view>

#include "core/namet.hpp"
#include "project/reader/erroutc.hpp"

namespace Errutil {

using Sinput::Text_Position;

// Empties the message store: both tables, the chain and the three counters.
void Clear_Messages();
// The start-up of the unit: the store emptied, no file listed yet, messages not ignored.
void Initialize();

// Posts Text flagged at Position.
void Post_Message(std::string_view Text, Text_Position Position);
// Posts at the scanner's current scan position.
void Post_At_Scan(std::string_view Text);
// Posts at the start of the current token; at the end of the file, just after the
// previous token.
void Post_At_Token(std::string_view Text);
// Posts at the start of the previous token.
void Post_At_Previous_Token(std::string_view Text);
// Posts at Tokens::Token_Start, the start of the current token, with no search.
void Post_At_Token_Start(std::string_view Text);
// Posts Text at Location with First and Second as the names that its '%' or '{' insert.
void Post_With(std::string_view Text, Text_Position Location, Namet::Name_Ref First,
               Namet::Name_Ref Second = Namet::Null_Name_Ref);

// Text as a message text that writes it as it stands: every character that the insertion
// language would read as an insertion or a mark is made literal. For names and paths that
// messages carry in their own text rather than through an insertion.
std::string Literal_Text(std::string_view Text);

// Removes duplicates and writes every stored message and, with "-v", the summary.
// Source_Kind names the kind of file in the listing header ("project").
void Report_Messages(std::string_view Source_Kind);

// While set, every posting is ignored.
void Set_Ignore_All(bool Flag);

}  // namespace Errutil
