#pragma once
// An independent reading of a page's inline scripts, for checking the packer's hash lists.
#include <openssl/evp.h>

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

inline std::string policy_hash(std::string_view script) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(script.data(), script.size(), digest, &length, EVP_sha256(), nullptr);
  std::string base64(4 * ((length + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest, static_cast<int>(length));
  base64.resize(static_cast<std::size_t>(written));
  return "'sha256-" + base64 + "'";
}

// Hashes of the bytes between each src-less <script ...> and its </script, in page order.
inline std::vector<std::string> inline_script_hashes(std::string_view html) {
  std::vector<std::string> hashes;
  std::size_t at = 0;
  while ((at = html.find("<script", at)) != std::string_view::npos) {
    const std::size_t tag_end = html.find('>', at);
    if (tag_end == std::string_view::npos) break;
    const std::string_view tag = html.substr(at, tag_end - at);
    const std::size_t close = html.find("</script", tag_end);
    if (close == std::string_view::npos) break;
    if (tag.find(" src=") == std::string_view::npos) hashes.push_back(policy_hash(html.substr(tag_end + 1, close - tag_end - 1)));
    at = close;
  }
  return hashes;
}

}  // namespace testsupport
