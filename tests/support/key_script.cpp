/*
 * Turns key scripts and session files into data that tests can replay. parse splits one script
 * into tokens, which terminal_bytes and listing then render in two ways. read_session walks a file
 * line by line and runs parse over each step only to validate it, so a session keeps its steps as
 * text. Failures come back as nullopt, and only read_session says why.
 */
#include "tests/support/key_script.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace key_script {

std::optional<std::vector<Token>> parse(std::string_view script) {
  std::vector<Token> tokens;
  while (!script.empty()) {
    Token token;
    if (script.front() != '{') {
      token.character = script.front();
      script.remove_prefix(1);
      tokens.push_back(token);
      continue;
    }
    // An opening brace always starts a name, while a closing brace outside one is an ordinary
    // character.
    std::size_t close = script.find('}');
    if (close == std::string_view::npos) return std::nullopt;
    std::string name(script.substr(1, close - 1));
    script.remove_prefix(close + 1);
    // Catches anything after the second number: "Size:60x20" converts two fields and matches,
    // while "Size:60x20a" converts three, falls through to the name table and is rejected there.
    char end = 0;
    if (name == "Space") {
      token.character = ' ';
    } else if (std::sscanf(name.c_str(), "Size:%dx%d%c", &token.columns, &token.rows, &end) == 2) {
      if (token.columns <= 0 || token.rows <= 0) return std::nullopt;
      token.kind = Token::Kind::resize;
    } else {
      token.kind = Token::Kind::named;
      bool known = false;
      for (const NamedKey& named : named_keys) {
        if (named.name == name) {
          token.named = named.key;
          known = true;
        }
      }
      if (!known) return std::nullopt;
    }
    tokens.push_back(token);
  }
  return tokens;
}

namespace {

const NamedKey& entry(Named key) {
  for (const NamedKey& named : named_keys) {
    if (named.key == key) return named;
  }
  return named_keys[0];  // every enumerator is in the table
}

}  // namespace

std::string terminal_bytes(const std::vector<Token>& tokens) {
  std::string bytes;
  for (const Token& token : tokens) {
    if (token.kind == Token::Kind::character) bytes += token.character;
    if (token.kind == Token::Kind::named) bytes += entry(token.named).terminal_bytes;
  }
  return bytes;
}

std::string listing(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& token : tokens) {
    char line[64];
    switch (token.kind) {
      case Token::Kind::character:
        // The cast keeps bytes from 0x80 up at two digits; a signed char holding 0xe9 would print
        // as 0xffffffe9.
        std::snprintf(line, sizeof line, "char 0x%02x\n", static_cast<unsigned char>(token.character));
        break;
      case Token::Kind::named:
        // A string_view promises no terminating null, so the length goes in as the precision.
        std::snprintf(line, sizeof line, "key %.*s\n", static_cast<int>(entry(token.named).name.size()),
                      entry(token.named).name.data());
        break;
      case Token::Kind::resize:
        std::snprintf(line, sizeof line, "size %dx%d\n", token.columns, token.rows);
        break;
    }
    out += line;
  }
  return out;
}

std::optional<Session> read_session(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  Session session;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::string where = path + ":" + std::to_string(number) + ": ";
    // getline strips only the newline, so a file with CRLF endings is refused at its first line.
    if (!line.empty() && line.back() == '\r') {
      error = where + "a carriage return (type {Enter})";
      return std::nullopt;
    }
    // Tested before everything below, so comments may stand anywhere and no step can begin with
    // '#'. The first comment with text after its '#' and blanks becomes the title.
    if (line.rfind("#", 0) == 0) {
      std::size_t text = line.find_first_not_of("# ");
      if (session.title.empty() && text != std::string::npos) session.title = line.substr(text);
      continue;
    }
    if (session.program.empty()) {
      if (line.rfind("program: ", 0) != 0) {
        error = where + "\"program: NAME\" must come before the steps";
        return std::nullopt;
      }
      session.program = line.substr(9);
      continue;
    }
    // Header lines count only until the first step; after that the same text is a step to type.
    if (session.steps.empty() && line.rfind("rows: ", 0) == 0) {
      // atoi gives 0 for text that is not a number, which the range check then refuses.
      session.rows = std::atoi(line.c_str() + 6);
      if (session.rows < 1 || session.rows > 25) {
        error = where + "rows must be 1 to 25";
        return std::nullopt;
      }
      continue;
    }
    if (session.steps.empty() && line.rfind("plays: ", 0) == 0) {
      std::istringstream tags(line.substr(7));
      for (std::string tag; tags >> tag;) session.plays.push_back(tag);
      continue;
    }
    // parse accepts an empty string as zero tokens, so emptiness has to be tested separately.
    if (line.empty() || line.back() == ' ' || !parse(line)) {
      error = where + (line.empty() || line.back() == ' ' ? "an empty step, or one ending in a blank (type {Space})"
                                                          : "a bad key script: " + line);
      return std::nullopt;
    }
    session.steps.push_back(line);
  }
  if (session.program.empty()) {
    error = path + ": no \"program: NAME\" line";
    return std::nullopt;
  }
  return session;
}

}  // namespace key_script
