// pic's way in: a .PS region's lines (and, with `.PS <file`, that file
// first) read as one picture, with the style variables at their defaults
// the first time, and what lasts from picture to picture in PicState.
#include "groff/pic/pic.h"

#include <cstring>

#include "groff/pic/interpreter.h"

namespace kwilt::groff::pic {

bool read_picture(PicState& state, const roff::Line& region, roff::Reader& reader, Picture& out) {
    for (const StyleVariable& v : style_variables())
        state.variables.try_emplace(std::string(v.name), v.value);
    Position first = region.pos;
    ++first.line;
    Lexer lexer(state, reader, first);
    std::string text;
    try {
        if (!region.args.empty() && region.args[0].starts_with("<")) {
            // .PS <file: the picture is read from the file.
            std::string name = region.args[0].size() > 1 ? region.args[0].substr(1)
                               : region.args.size() > 1  ? region.args[1]
                                                         : std::string();
            roff::FileError error;
            Lexer at_ps(state, reader, region.pos);
            if (name.empty()) at_ps.fail(Message::PicFileNameMissing);
            if (!reader.read_file(name, text, error)) {
                switch (error.problem) {
                case roff::FileProblem::None: break;
                case roff::FileProblem::NotAllowed: at_ps.fail(Message::PicFileNotAllowed, name);
                case roff::FileProblem::NotRegular: at_ps.fail(Message::PicFileNotRegular, name);
                case roff::FileProblem::TooLarge: at_ps.fail(Message::PicFileTooLarge, name);
                case roff::FileProblem::OutsideFolder: at_ps.fail(Message::PicFileOutsideFolder, name);
                case roff::FileProblem::System:
                    at_ps.fail(Message::PicFileUnreadable, name, std::strerror(error.code));
                }
            }
            if (!text.empty() && text.back() != '\n') text += '\n';
        }
        for (const std::string& l : region.body) {
            text += l;
            text += '\n';
        }
        lexer.set_input(std::move(text));
        interpret(lexer, region, out);
    } catch (const GiveUp&) {
        return false;
    }
    return true;
}

}  // namespace kwilt::groff::pic
