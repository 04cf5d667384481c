// Every message the -g reading writes, the driver's included, named in one
// table with its level and its text. Code reports a message by its name and
// arguments (Diagnostics::report); the text is written as it stands here.
//
// In a text, %1 to %9 stand for the arguments by number (one may come more
// than once, or not in order) and %% for a percent sign; no other % occurs.
// An argument the caller did not give stands for nothing. A call that names
// its message where it is written has its arguments counted by the compiler
// against the highest number in the text (MessageWith).
//
// The level is not printed: standard error reads as it always did. It is
// there for the code and the tests: an error is something stopped or
// refused (a limit reached, a file not read, a request or a picture not
// run, the output not written), a warning input that is read on, kept as
// text or set another way.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kwilt::groff {

// Stored in each row of message_table and read back by message_level; it is never written into a
// message's text.
enum class Level : std::uint8_t { Warning, Error };

// The value of each member is the index of its row in message_table (message_row indexes by it),
// so a new message goes in at the same place in both, and Count stays last.
enum class Message : std::uint16_t {
    // The command line, the documents, the output.
    UnknownOption,
    // The text writes the dash itself, so the argument is the flag without it.
    UnknownFlag,
    // One argument, the file's name; the 64 MB is part of the text, not an argument.
    InputTooLarge,
    // Two arguments: the file's name, then the reason it was not read.
    InputUnreadable,
    // One argument, the reason.
    StdinUnreadable,
    // One argument, the reason; an Error, as the output is not written.
    OutputNotWritten,
    // The roff layer's limits.
    ExpansionLimit,
    // One argument, the number of passes; like ExpansionLimit, it ends the expanding of macros.
    LoopLimit,
    // Two arguments: the depth limit, then the macro's name, which the text writes after a dot.
    MacroNesting,
    // One argument, the depth limit.
    LoopNesting,
    // Two arguments: the depth limit and the string's name, which the text puts inside \*[ and ].
    StringNesting,
    // One argument, the depth limit; what follows on that line is left out.
    ConditionNesting,
    // No arguments: the 64 KB is part of the text.
    GlyphExpansion,
    // One argument, the diversion's name; the depth of 32 is written in the text, not given.
    DiversionNesting,
    // Files the roff layer reads (.so, .nx).
    SourceNotAllowed,
    // Three arguments: the request's name without its dot, the file, and the depth limit.
    SourceNesting,
    // Two arguments, the request's name without its dot and the file, as in SourceNotAllowed,
    // SourceTooLarge and SourceOutsideFolder.
    SourceNotRegular,
    SourceTooLarge,
    // Two arguments; the text names --sandbox as the reason.
    SourceOutsideFolder,
    // Three arguments: the request's name, the file, then the reason.
    SourceUnreadable,
    // Requests, macros, escapes.
    Abort,
    // Abort's text with one argument added after a colon, for an .ab given a text.
    AbortWithText,
    // No arguments: the text names no request.
    RequestRefused,
    DefinitionWithoutName,
    // Two arguments: the macro's name and the name expected to end it, both written after a dot.
    MacroNotEnded,
    // One argument, the name expected to end it.
    IgnoreNotEnded,
    // One argument, put in twice: %1 appears two times in the text, and argument_count counts it
    // once.
    PackageMacroKept,
    // One argument, the register's name.
    RegisterWithoutExpression,
    // One argument, written right before the { in the text.
    BraceNotClosed,
    // One argument, the diversion's name; a Warning, as the document is read on.
    DiversionNotEnded,
    // Two arguments, both written after a dot: the request opened, then the one it lacks.
    RegionNotEnded,
    // One argument, written after a backslash.
    UnknownEscape,
    UnknownGlyph,
    // No arguments.
    SizeWithoutValue,
    // The formatter and the macro packages.
    TreeFull,
    // One argument, the request's name without its dot.
    UnknownRequest,
    // One argument naming what the tree holds; NodeLeftOut shares its text up to the last words.
    NodeSetOutside,
    NodeLeftOut,
    // Two numbers: the level asked for, then the level used.
    HeadingLevel,
    // No arguments; an Error, as the footnote is left out.
    FootnoteNesting,
    // One argument, the limit on entries for all tables of contents together.
    ContentsLimit,
    // No arguments; the list's items are kept in the list outside.
    ListNesting,
    DisplayNesting,
    // No arguments.
    ItemOutsideList,
    // One argument, the standard's name as given to .St.
    UnknownStandard,
    // One argument, the macro's name without its dot.
    AsideNesting,
    // The command line's -T.
    WrittenWithoutValue,
    // One argument, the value given to -T; the choices are written in the text.
    UnknownWritten,
    // tbl.
    TableDelimiter,
    // One argument, the option as written, shown between single quotes.
    TableUnknownOption,
    // No arguments, like most tbl messages; a Warning, as the table is kept as text.
    TableNoFormat,
    TableFormatNotEnded,
    // One argument, the format text, between single quotes.
    TableFormatBeforeKey,
    TableUnknownFormat,
    // One argument, the column limit; an Error, though the table is kept as text as for the
    // warnings around it.
    TableColumnLimit,
    TableNameNotClosed,
    TableWidthNotClosed,
    // One argument, the width as written.
    TableWidthNotLength,
    TableWidthMissing,
    TableContinuedWithoutFormat,
    // No arguments; the text block runs on to the table's end.
    TextBlockNotEnded,
    TextAfterBlock,
    TableExtraItems,
    // No arguments; this and the two after it are Errors, as the nested part is left out.
    TableNesting,
    TextBlockNesting,
    TableRequestNesting,
    // No arguments: the limit is not named in the text.
    TableCellLimit,
    // eqn.
    EqnBodyMissing,
    // Three arguments: two written before the colon, then the closing word that is lacking.
    EqnBodyNotEnded,
    EqnDefineWithoutName,
    // Two arguments; the second is shown between double quotes.
    EqnNeedsNumber,
    // Two arguments, the second between double quotes; an Error, as no file is read.
    EqnFileNotRead,
    EqnCallNotClosed,
    // One argument, the define's name; the word is kept as it stands.
    EqnDefineUsesItself,
    // One argument, the limit in MB for the whole document, after which defines are no longer
    // expanded.
    EqnDocumentExpansionLimit,
    // Two arguments: the count of expansions, then the size in KB, both for one equation.
    EqnExpansionLimit,
    EqnQuoteNotClosed,
    // One argument, the depth limit.
    EqnNestingLimit,
    // One argument, the node limit.
    EqnSizeLimit,
    // This and the five after it take one argument each, the word that lacks what follows it.
    EqnNothingAfter,
    EqnArgumentMissing,
    EqnUnknownFont,
    EqnDelimiterMissing,
    EqnBraceMissing,
    EqnBraceNotClosed,
    // One argument, what the matrix holds instead of a column, between double quotes.
    EqnMatrixColumn,
    EqnCloseWithoutOpen,
    // One argument; the text says its macro is not run.
    EqnSpecial,
    EqnRightWithoutLeft,
    EqnAboveOutside,
    EqnNothingBefore,
    // pic: a picture it cannot read is kept as a comment.
    PicExpansionLimit,
    // One argument, the depth limit; like each pic Error here, its text ends with the picture
    // being kept as a comment.
    PicMacroNesting,
    PicNesting,
    // One argument, the count of passes across all the document's pictures.
    PicPassLimit,
    // One argument, the object limit for all pictures together.
    PicObjectLimit,
    PicStringNotClosed,
    PicUndefWithoutName,
    PicDefineWithoutName,
    PicDollarOutsideMacro,
    // One argument, the character.
    PicUnexpectedCharacter,
    // One argument, written before the colon, as in the two after it.
    PicBodyNotOnLine,
    PicBodyMissing,
    PicBodyNotEnded,
    // One argument, the macro's name.
    PicCopyNoSuchMacro,
    PicCopyDataLine,
    PicCallNotClosed,
    // One argument, the limit on arguments.
    PicCallArguments,
    // No arguments.
    PicFileNameMissing,
    // One argument, the file's name, written right after <; the next three are written the same
    // way.
    PicFileNotAllowed,
    PicFileNotRegular,
    PicFileTooLarge,
    PicFileOutsideFolder,
    // Two arguments: the file's name and the reason.
    PicFileUnreadable,
    // One argument, the file's name between double quotes; the PicCopy messages follow the PicFile
    // ones with copy in place of .PS <.
    PicCopyNotAllowed,
    PicCopyNotRegular,
    PicCopyTooLarge,
    PicCopyOutsideFolder,
    // Two arguments: the file's name and the reason.
    PicCopyUnreadable,
    // One argument, the token before which the syntax went wrong.
    PicSyntaxError,
    PicNoVariable,
    PicNoVariableToChange,
    // One argument, the label.
    PicNoLabel,
    // One argument, the name given to reset.
    PicNoStyleVariable,
    // One argument, written after a dot; the next four are written the same way.
    PicNotInBlock,
    PicNoLabelInBlock,
    PicWithNotInBlock,
    PicWithNoLabelInBlock,
    PicWithNoCorner,
    // Two arguments, joined by a space in the text.
    PicNoSuchObject,
    // One argument, the attribute, written after a dot.
    PicAttributeOfPlace,
    PicPositionNeeded,
    PicPositionForNumber,
    PicTextForNumber,
    PicByNeedsPair,
    // No arguments.
    PicDivisionByZero,
    // One argument, the function's name, as in PicTakesTwoNumbers.
    PicTakesOneNumber,
    PicTakesTwoNumbers,
    PicLogDomain,
    PicSqrtDomain,
    // Each %% writes one percent sign, so this text has no %N and argument_count gives 0.
    PicSprintfFormat,
    PicSprintfArguments,
    PicScaleNotPositive,
    PicTooLarge,
    PicNotFinite,
    // One argument, the colour's name; a Warning, as black is used and the picture goes on.
    PicUnknownColour,
    // No arguments.
    PicShell,
    // One argument, the whole text; a Warning, unlike the pic messages before it.
    PicPrint,
    // Not a message: the number of them.
    Count
};

// The number of rows message_table must hold; usable as the size of an array indexed by a Message.
inline constexpr std::size_t MESSAGE_COUNT = static_cast<std::size_t>(Message::Count);

// One row of message_table; id repeats the row's position so that the order can be checked against
// the enum.
struct MessageRow {
    Message id;
    Level level;
    // A literal in which % comes only as %1 to %9 or %%.
    std::string_view text;
};

// One row for each message, in the order of the enum (static_asserts in
// messages.cpp keep it so). Here rather than in messages.cpp so that the
// compiler can count a call's arguments against its text.
inline constexpr MessageRow message_table[] = {
    {Message::UnknownOption, Level::Warning, "unknown option %1"},
    {Message::UnknownFlag, Level::Warning, "unknown flag -%1"},
    {Message::InputTooLarge, Level::Error, "%1: larger than 64 MB, not read"},
    {Message::InputUnreadable, Level::Error, "%1: %2"},
    {Message::StdinUnreadable, Level::Error, "cannot read standard input: %1"},
    {Message::OutputNotWritten, Level::Error, "cannot write output: %1"},

    {Message::ExpansionLimit, Level::Error,
     "macros and strings expanded to more than %1 MB (runaway recursion?); macros are no longer expanded"},
    {Message::LoopLimit, Level::Error,
     "a .while loop ran %1 times (an endless loop?); macros are no longer expanded"},
    {Message::MacroNesting, Level::Error,
     "macros nested more than %1 deep at .%2 (a macro that calls itself?); macros are no longer expanded"},
    {Message::LoopNesting, Level::Error,
     "loops and macros nested more than %1 deep; macros are no longer expanded"},
    {Message::StringNesting, Level::Error,
     "strings nested more than %1 deep at \\*[%2] (a string that names itself?); macros are no longer "
     "expanded"},
    {Message::ConditionNesting, Level::Error,
     "conditions nested more than %1 deep on one line; the rest is left out"},
    {Message::GlyphExpansion, Level::Error,
     "characters defined by each other (.char, .tr) expand past 64 KB on one line; the rest is left out"},
    {Message::DiversionNesting, Level::Error,
     ".di %1: diversions nested more than 32 deep; its lines are printed"},

    {Message::SourceNotAllowed, Level::Error, ".%1 %2: files are not read here"},
    {Message::SourceNesting, Level::Error, ".%1 %2: files sourced more than %3 deep; not read"},
    {Message::SourceNotRegular, Level::Error, ".%1 %2: not a regular file; not read"},
    {Message::SourceTooLarge, Level::Error, ".%1 %2: file larger than 64 MB not read"},
    {Message::SourceOutsideFolder, Level::Error,
     ".%1 %2: not below the document's folder; not read (--sandbox)"},
    {Message::SourceUnreadable, Level::Error, ".%1 %2: %3"},

    {Message::Abort, Level::Error, ".ab: the document stops here"},
    {Message::AbortWithText, Level::Error, ".ab: the document stops here: %1"},
    {Message::RequestRefused, Level::Error,
     "a request that runs programs or reads or writes files is not run"},
    {Message::DefinitionWithoutName, Level::Warning, "a macro definition without a name"},
    {Message::MacroNotEnded, Level::Warning, "macro .%1 is not ended by .%2"},
    {Message::IgnoreNotEnded, Level::Warning, ".ig is not ended by .%1"},
    {Message::PackageMacroKept, Level::Warning, ".am %1: the macro package's .%1 is kept as it is"},
    {Message::RegisterWithoutExpression, Level::Warning, ".nr %1: no numeric expression"},
    {Message::BraceNotClosed, Level::Error,
     "%1{ opened here is never closed; the rest of the input is skipped"},
    {Message::DiversionNotEnded, Level::Warning,
     "diversion .%1 not ended by .di: its text is not printed"},
    {Message::RegionNotEnded, Level::Warning, ".%1 without .%2"},
    {Message::UnknownEscape, Level::Warning, "unknown escape \\%1"},
    {Message::UnknownGlyph, Level::Warning, "unknown glyph %1"},
    {Message::SizeWithoutValue, Level::Warning, "\\s without a size"},

    {Message::TreeFull, Level::Error,
     "the document's tree grew past %1 nodes (%2 and one for every %3 bytes of input); the rest of the "
     "input is left out"},
    {Message::UnknownRequest, Level::Warning, "unknown request .%1"},
    {Message::NodeSetOutside, Level::Warning,
     "the tree holds a %1, which cannot be set there: set outside it"},
    {Message::NodeLeftOut, Level::Warning, "the tree holds a %1, which cannot be set there: left out"},
    {Message::HeadingLevel, Level::Warning, "heading level %1 numbered as level %2"},
    {Message::FootnoteNesting, Level::Error, "footnotes nested too deeply: this one is left out"},
    {Message::ContentsLimit, Level::Error,
     "contents printed more than %1 entries in all: this and later tables are left out"},
    {Message::ListNesting, Level::Error, ".Bl nested too deeply: its items go on in the list outside"},
    {Message::DisplayNesting, Level::Error, ".Bd nested too deeply: its lines go on outside"},
    {Message::ItemOutsideList, Level::Warning, ".It outside a list"},
    {Message::UnknownStandard, Level::Warning, ".St: unknown standard %1"},
    {Message::AsideNesting, Level::Error, ".%1 nested too deeply: its text is left out"},
    {Message::WrittenWithoutValue, Level::Error, "-T without a value: latex, tree or lines"},
    {Message::UnknownWritten, Level::Error, "unknown -T value %1: latex, tree or lines"},

    {Message::TableDelimiter, Level::Warning, "table option delim needs two characters"},
    {Message::TableUnknownOption, Level::Warning, "unknown table option '%1' left out"},
    {Message::TableNoFormat, Level::Warning, "table without a format; the table is kept as text"},
    {Message::TableFormatNotEnded, Level::Warning,
     "table format without its closing period; the table is kept as text"},
    {Message::TableFormatBeforeKey, Level::Warning,
     "format '%1' before any key letter; the table is kept as text"},
    {Message::TableUnknownFormat, Level::Warning, "unknown format '%1'; the table is kept as text"},
    {Message::TableColumnLimit, Level::Error, "table has more than %1 columns; the table is kept as text"},
    {Message::TableNameNotClosed, Level::Warning,
     "no ')' after a font or macro name; the table is kept as text"},
    {Message::TableWidthNotClosed, Level::Warning, "no ')' after a width; the table is kept as text"},
    {Message::TableWidthNotLength, Level::Warning, "width '%1' is no length; the table is kept as text"},
    {Message::TableWidthMissing, Level::Warning, "w without a width; the table is kept as text"},
    {Message::TableContinuedWithoutFormat, Level::Warning, ".T& without a format; the table is kept as text"},
    {Message::TextBlockNotEnded, Level::Warning, "text block without T}: it runs to the end of the table"},
    {Message::TextAfterBlock, Level::Warning, "text after T} left out: no tab before it"},
    {Message::TableExtraItems, Level::Warning,
     "more items than the table has cells; the extra ones are left out"},
    {Message::TableNesting, Level::Error, "tables nested too deeply in text blocks; this one is left out"},
    {Message::TextBlockNesting, Level::Error, "text blocks nested too deeply; this one is left out"},
    {Message::TableRequestNesting, Level::Error, "request nested too deeply; left out"},
    {Message::TableCellLimit, Level::Error,
     "table has more cells than its source can make; the rest of it is kept as text"},

    {Message::EqnBodyMissing, Level::Warning, "eqn: %1 %2 without a body"},
    {Message::EqnBodyNotEnded, Level::Warning,
     "eqn: %1 %2: no closing %3; the body runs to the end of the equation"},
    {Message::EqnDefineWithoutName, Level::Warning, "eqn: %1 without a name"},
    {Message::EqnNeedsNumber, Level::Warning, "eqn: %1 needs a number, not \"%2\""},
    {Message::EqnFileNotRead, Level::Error, "eqn: %1 \"%2\" not read: equations take no files"},
    {Message::EqnCallNotClosed, Level::Warning, "eqn: missing ) after the arguments of a define"},
    {Message::EqnDefineUsesItself, Level::Warning, "eqn: define %1 uses itself; the word is kept as it is"},
    {Message::EqnDocumentExpansionLimit, Level::Error,
     "eqn: defines have brought in more than %1 MB in this document; from here on they are not expanded"},
    {Message::EqnExpansionLimit, Level::Error,
     "eqn: defines expand more than %1 times or %2 KB in one equation; the rest is read without expanding "
     "them"},
    {Message::EqnQuoteNotClosed, Level::Warning, "eqn: quoted text without its closing quote"},
    {Message::EqnNestingLimit, Level::Error,
     "eqn: constructs nested deeper than %1; the rest of the equation is kept as text"},
    {Message::EqnSizeLimit, Level::Error,
     "eqn: equation of more than %1 nodes; the rest of the equation is kept as text"},
    {Message::EqnNothingAfter, Level::Warning, "eqn: nothing after %1"},
    {Message::EqnArgumentMissing, Level::Warning, "eqn: %1 without its argument"},
    {Message::EqnUnknownFont, Level::Warning, "eqn: font %1 unknown: set in roman"},
    {Message::EqnDelimiterMissing, Level::Warning, "eqn: %1 without its delimiter"},
    {Message::EqnBraceMissing, Level::Warning, "eqn: %1 without its {"},
    {Message::EqnBraceNotClosed, Level::Warning, "eqn: missing } to close %1"},
    {Message::EqnMatrixColumn, Level::Warning,
     "eqn: matrix holds columns (col, lcol, ccol, rcol), not \"%1\""},
    {Message::EqnCloseWithoutOpen, Level::Warning, "eqn: } without {: kept as text"},
    {Message::EqnSpecial, Level::Warning, "eqn: special %1: its troff macro is not run"},
    {Message::EqnRightWithoutLeft, Level::Warning, "eqn: right without left: its delimiter is kept as text"},
    {Message::EqnAboveOutside, Level::Warning, "eqn: above outside a pile or column: kept as text"},
    {Message::EqnNothingBefore, Level::Warning, "eqn: %1 with nothing before it: kept as text"},

    {Message::PicExpansionLimit, Level::Error,
     "pic: macros, loops and copies in the document's pictures bring in more than %1 MB; the picture is "
     "kept as a comment"},
    {Message::PicMacroNesting, Level::Error,
     "pic: macros nested more than %1 deep; the picture is kept as a comment"},
    {Message::PicNesting, Level::Error,
     "pic: blocks, groups, bodies or parentheses nested more than %1 deep; the picture is kept as a comment"},
    {Message::PicPassLimit, Level::Error,
     "pic: loops and copies in the document's pictures run more than %1 times; the picture is kept as a "
     "comment"},
    {Message::PicObjectLimit, Level::Error,
     "pic: the document's pictures make more than %1 objects; the picture is kept as a comment"},
    {Message::PicStringNotClosed, Level::Error,
     "pic: a string without its closing quote; the picture is kept as a comment"},
    {Message::PicUndefWithoutName, Level::Error,
     "pic: undef without a name; the picture is kept as a comment"},
    {Message::PicDefineWithoutName, Level::Error,
     "pic: define without a name; the picture is kept as a comment"},
    {Message::PicDollarOutsideMacro, Level::Error,
     "pic: $ outside a macro; the picture is kept as a comment"},
    {Message::PicUnexpectedCharacter, Level::Error,
     "pic: unexpected character %1; the picture is kept as a comment"},
    {Message::PicBodyNotOnLine, Level::Error,
     "pic: %1: its body must follow on the same line; the picture is kept as a comment"},
    {Message::PicBodyMissing, Level::Error, "pic: %1 without its body; the picture is kept as a comment"},
    {Message::PicBodyNotEnded, Level::Error,
     "pic: %1: a body without its end; the picture is kept as a comment"},
    {Message::PicCopyNoSuchMacro, Level::Error,
     "pic: copy thru %1: no such macro; the picture is kept as a comment"},
    {Message::PicCopyDataLine, Level::Error,
     "pic: copy thru: its data must start on the next line; the picture is kept as a comment"},
    {Message::PicCallNotClosed, Level::Error,
     "pic: a macro call without its closing parenthesis; the picture is kept as a comment"},
    {Message::PicCallArguments, Level::Error,
     "pic: a macro call with more than %1 arguments; the picture is kept as a comment"},
    {Message::PicFileNameMissing, Level::Error,
     "pic: .PS < without a file name; the picture is kept as a comment"},
    {Message::PicFileNotAllowed, Level::Error,
     "pic: .PS <%1: files are not read here; the picture is kept as a comment"},
    {Message::PicFileNotRegular, Level::Error,
     "pic: .PS <%1: not a regular file; not read; the picture is kept as a comment"},
    {Message::PicFileTooLarge, Level::Error,
     "pic: .PS <%1: file larger than 64 MB not read; the picture is kept as a comment"},
    {Message::PicFileOutsideFolder, Level::Error,
     "pic: .PS <%1: not below the document's folder; not read (--sandbox); the picture is kept as a comment"},
    {Message::PicFileUnreadable, Level::Error, "pic: .PS <%1: %2; the picture is kept as a comment"},
    {Message::PicCopyNotAllowed, Level::Error,
     "pic: copy \"%1\": files are not read here; the picture is kept as a comment"},
    {Message::PicCopyNotRegular, Level::Error,
     "pic: copy \"%1\": not a regular file; not read; the picture is kept as a comment"},
    {Message::PicCopyTooLarge, Level::Error,
     "pic: copy \"%1\": file larger than 64 MB not read; the picture is kept as a comment"},
    {Message::PicCopyOutsideFolder, Level::Error,
     "pic: copy \"%1\": not below the document's folder; not read (--sandbox); the picture is kept as a "
     "comment"},
    {Message::PicCopyUnreadable, Level::Error, "pic: copy \"%1\": %2; the picture is kept as a comment"},
    {Message::PicSyntaxError, Level::Error, "pic: syntax error before %1; the picture is kept as a comment"},
    {Message::PicNoVariable, Level::Error, "pic: there is no variable %1; the picture is kept as a comment"},
    {Message::PicNoVariableToChange, Level::Error,
     "pic: there is no variable %1 to change; the picture is kept as a comment"},
    {Message::PicNoLabel, Level::Error, "pic: there is no label %1; the picture is kept as a comment"},
    {Message::PicNoStyleVariable, Level::Error,
     "pic: reset %1: no such style variable; the picture is kept as a comment"},
    {Message::PicNotInBlock, Level::Error, "pic: .%1: not inside a block; the picture is kept as a comment"},
    {Message::PicNoLabelInBlock, Level::Error,
     "pic: .%1: no such label in the block; the picture is kept as a comment"},
    {Message::PicWithNotInBlock, Level::Error,
     "pic: with .%1: not inside a block; the picture is kept as a comment"},
    {Message::PicWithNoLabelInBlock, Level::Error,
     "pic: with .%1: no such label in the block; the picture is kept as a comment"},
    {Message::PicWithNoCorner, Level::Error,
     "pic: with .%1: no such corner; the picture is kept as a comment"},
    {Message::PicNoSuchObject, Level::Error, "pic: there is no %1 %2; the picture is kept as a comment"},
    {Message::PicAttributeOfPlace, Level::Error,
     "pic: .%1 of a place that is no object; the picture is kept as a comment"},
    {Message::PicPositionNeeded, Level::Error,
     "pic: a position is needed here; the picture is kept as a comment"},
    {Message::PicPositionForNumber, Level::Error,
     "pic: a position where a number is needed; the picture is kept as a comment"},
    {Message::PicTextForNumber, Level::Error,
     "pic: a text where a number is needed; the picture is kept as a comment"},
    {Message::PicByNeedsPair, Level::Error,
     "pic: by needs a pair of numbers; the picture is kept as a comment"},
    {Message::PicDivisionByZero, Level::Error, "pic: division by zero; the picture is kept as a comment"},
    {Message::PicTakesOneNumber, Level::Error, "pic: %1 takes one number; the picture is kept as a comment"},
    {Message::PicTakesTwoNumbers, Level::Error,
     "pic: %1 takes two numbers; the picture is kept as a comment"},
    {Message::PicLogDomain, Level::Error,
     "pic: log of a number that is not above 0; the picture is kept as a comment"},
    {Message::PicSqrtDomain, Level::Error,
     "pic: sqrt of a negative number; the picture is kept as a comment"},
    {Message::PicSprintfFormat, Level::Error,
     "pic: sprintf takes only %%e, %%f and %%g (with a width of two digits at most); the picture is kept "
     "as a comment"},
    {Message::PicSprintfArguments, Level::Error,
     "pic: sprintf has fewer numbers than its format asks for; the picture is kept as a comment"},
    {Message::PicScaleNotPositive, Level::Error,
     "pic: scale is not a positive number; the picture is kept as a comment"},
    {Message::PicTooLarge, Level::Error,
     "pic: the picture is larger than numbers go; the picture is kept as a comment"},
    {Message::PicNotFinite, Level::Error,
     "pic: a place or size that is no finite number; the picture is kept as a comment"},
    {Message::PicUnknownColour, Level::Warning, "pic: unknown colour %1; black instead"},
    {Message::PicShell, Level::Error, "pic: sh runs nothing: kwilt never runs a command from its input"},
    // A picture's print statement: the document's own words.
    {Message::PicPrint, Level::Warning, "%1"},
};

// Indexes the table by the enum's value, with no search, so it is right only while the rows keep
// the enum's order; constexpr, so argument_count and MessageWith can use it at compile time.
constexpr const MessageRow& message_row(Message id) { return message_table[static_cast<std::size_t>(id)]; }
constexpr Level message_level(Message id) { return message_row(id).level; }

// The number of arguments a message's text takes: its highest %N.
constexpr std::size_t argument_count(Message id) {
    // Scans the text once, keeping the highest digit seen after a %.
    std::string_view t = message_row(id).text;
    std::size_t most = 0;
    // i + 1 < size, so a % as the last character is not read. The ++i below steps over the
    // character after each %, so in %%1 the 1 is not taken for an argument.
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != '%') continue;
        char c = t[++i];
        // The highest number, not the count of distinct ones: %1 used twice gives 1, and %1 with
        // %3 but no %2 gives 3.
        if (c >= '1' && c <= '9') most = std::max(most, static_cast<std::size_t>(c - '0'));
    }
    return most;
}

// One argument of a message: a text, one character, or a number written
// in decimal. A text is referred to, not copied: an argument lives as long
// as the call it is given to.
class MessageArg {
public:
    // Keeps a view of the text; the caller's text must outlive this argument.
    MessageArg(std::string_view text) : text_(text) {}
    MessageArg(const std::string& text) : text_(text) {}
    // A null-terminated string, measured into the view.
    MessageArg(const char* text) : text_(text) {}
    // A char is shown as that one character, not as its code, held in digits_ with own_ at 1.
    MessageArg(char c) : own_(1) { digits_[0] = c; }
    // Any integer type but char and bool; char has its own constructor above, and bool is not
    // taken here.
    template <std::integral N>
        requires(!std::same_as<N, char> && !std::same_as<N, bool>)
    MessageArg(N number) {
        // Written in decimal into digits_; 24 bytes hold any 64-bit integer, which takes at most
        // 20 characters with its sign.
        const char* end = std::to_chars(digits_, digits_ + sizeof digits_, number).ptr;
        // to_chars writes at least one character, so own_ is at least 1 here, as for a char.
        own_ = static_cast<std::size_t>(end - digits_);
    }

    // own_ at 0 means the argument is text_, a view of the caller's text; otherwise the view
    // points into this object's digits_, so it lasts only as long as this MessageArg.
    std::string_view text() const { return own_ ? std::string_view(digits_, own_) : text_; }

private:
    // Read only when own_ is 0.
    std::string_view text_;
    char digits_[24] = {};
    std::size_t own_ = 0;  // characters in digits_, which then hold the argument
};

// Never defined: MessageWith's constructor calls it, which stops the
// compiler, when a message is given another number of arguments than its
// text takes.
void message_given_other_arguments_than_its_text_takes();

// A message named where it is written, checked to take N arguments.
template <std::size_t N>
class MessageWith {
public:
    // consteval, so id must be known at compile time. If its text takes another count than N, the
    // call below is to a function that is not constexpr, which a constant evaluation cannot make,
    // and the program does not compile: MessageWith<1>(Message::TreeFull) fails, as that text
    // takes 3.
    consteval MessageWith(Message id) : id_(id) {
        if (argument_count(id) != N) message_given_other_arguments_than_its_text_takes();
    }
    // The id, once checked.
    Message id() const { return id_; }

private:
    Message id_;
};

// The message's text with its arguments put in.
std::string format_message(Message id, std::span<const MessageArg> args);

// N is sizeof...(Args): the Message written as the first argument converts to MessageWith<N>
// through its consteval constructor, so the count is checked where the call is written.
template <class... Args>
    requires(std::convertible_to<const Args&, MessageArg> && ...)
std::string format_message(MessageWith<sizeof...(Args)> id, const Args&... args) {
    // Each MessageArg refers to a text argument or holds a number's digits; the array lives until
    // the call below returns, so every view stays good.
    const std::array<MessageArg, sizeof...(Args)> list{MessageArg(args)...};
    // Passes the checked id on to the span overload, which writes the text.
    return format_message(id.id(), list);
}

// A message held for the caller to report (tbl's format reader returns what
// is wrong with a format; the table builder reports it); it owns its
// arguments.
struct HeldMessage {
    // Checked against the count of arguments given, like any MessageWith.
    Message id;
    // One string for each argument, in order.
    std::vector<std::string> args;

    template <class... Args>
        requires(std::convertible_to<const Args&, MessageArg> && ...)
    HeldMessage(MessageWith<sizeof...(Args)> message, const Args&... given)
        : id(message.id()), args{std::string(MessageArg(given).text())...} {}
};

}  // namespace kwilt::groff
