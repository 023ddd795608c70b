#pragma once
// Internals of the text rules shared with the SQL functions.
#include <memory>
#include <string>
#include <string_view>

namespace qd::db::detail {

char32_t next_code_point(const unsigned char*& p, const unsigned char* end);
void append_utf8(std::string& out, char32_t cp);
char32_t lower_cp(char32_t c);
char32_t upper_cp(char32_t c);

struct LikePattern;
std::shared_ptr<LikePattern> compile_like(std::string_view pattern, char32_t escape);
bool like_match(const LikePattern& pattern, std::string_view text);

}  // namespace qd::db::detail
