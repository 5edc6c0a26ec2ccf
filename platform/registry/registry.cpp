#include "platform/registry/registry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/files/atomic_file.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreFolder = "Norvane";
constexpr const char* kStoreFile = "Baizeworks Parlor.ini";
constexpr const char* kAppPathsPrefix = "software\\microsoft\\windows\\currentversion\\app paths\\";
constexpr const char* kExeNames[] = {"bzparlor.exe", "bzparlor"};
constexpr const char* kShareFolder = "../share/baizeworks-parlor";
// A settings file beyond this size is not ours: it is ignored rather than parsed.
constexpr uintmax_t kMaxStoreFileSize = 4u << 20;

struct Value {
  std::string name;  // as first written
  uint32_t type = REG_NONE;
  std::vector<uint8_t> data;
};

struct Key {
  std::string name;                     // as first written
  std::map<std::string, Value> values;  // by lower-case name
};

struct Store {
  std::mutex lock;
  std::string path;                   // file the keys were read from
  std::map<std::string, Key> keys;    // by lower-case name
  int openKeys = 0;
  bool dirty = false;
};

Store& TheStore() {
  static Store store;
  return store;
}

// errno of the last store write that failed; written and read under the store's lock.
int lastWriteError = 0;

}  // namespace

struct RegKey {
  RegRoot root;
  std::string keyName;  // lower case
};

namespace {

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Key paths compare case-insensitively, with runs of backslashes and the outer ones dropped.
std::string NormalKeyName(const char* subKey) {
  std::string out;
  for (const char* p = subKey; *p; ++p) {
    if (*p == '\\' || *p == '/') {
      if (!out.empty() && out.back() != '\\') out.push_back('\\');
    } else {
      out.push_back(*p);
    }
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// --- text form of the store ---------------------------------------------------------------

void AppendQuoted(std::string& out, const std::string& text) {
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out.push_back(c);
    }
  }
  out.push_back('"');
}

// Reads a quoted text starting at line[pos]; pos ends after the closing quote.
bool ReadQuoted(const std::string& line, size_t& pos, std::string& text) {
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  text.clear();
  while (pos < line.size()) {
    char c = line[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      text.push_back(c);
      continue;
    }
    if (pos >= line.size()) return false;
    char e = line[pos++];
    switch (e) {
      case '"': text.push_back('"'); break;
      case '\\': text.push_back('\\'); break;
      case 'n': text.push_back('\n'); break;
      case 'r': text.push_back('\r'); break;
      case 't': text.push_back('\t'); break;
      default: return false;
    }
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexBytes(const std::string& s, std::vector<uint8_t>& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    if (i + 1 >= s.size()) return false;
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    if (out.size() > REG_MAX_VALUE_SIZE) return false;
    i += 2;
    if (i < s.size()) {
      if (s[i] != ',') return false;
      ++i;
      if (i == s.size()) return false;
    }
  }
  return true;
}

std::string FormatValue(const Value& v) {
  std::string out;
  AppendQuoted(out, v.name);
  out.push_back('=');
  char buf[16];
  if (v.type == REG_DWORD && v.data.size() == 4) {
    uint32_t n = uint32_t(v.data[0]) | uint32_t(v.data[1]) << 8 | uint32_t(v.data[2]) << 16 |
                 uint32_t(v.data[3]) << 24;
    std::snprintf(buf, sizeof buf, "dword:%08x", n);
    out += buf;
    return out;
  }
  if (v.type == REG_SZ && !v.data.empty() && v.data.back() == 0 &&
      std::memchr(v.data.data(), 0, v.data.size() - 1) == nullptr) {
    out += "sz:";
    AppendQuoted(out, std::string(v.data.begin(), v.data.end() - 1));
    return out;
  }
  if (v.type == REG_BINARY) {
    out += "hex:";
  } else {
    std::snprintf(buf, sizeof buf, "hex(%u):", static_cast<unsigned>(v.type));
    out += buf;
  }
  for (size_t i = 0; i < v.data.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
    out += buf;
  }
  return out;
}

// One value line: "name"=dword:XXXXXXXX | sz:"text" | hex:bb,bb | hex(T):bb,bb.
// A line that does not parse is skipped: the value then reads as missing.
bool ParseValueLine(const std::string& line, Value& v) {
  size_t pos = 0;
  if (!ReadQuoted(line, pos, v.name) || v.name.empty()) return false;
  if (pos >= line.size() || line[pos] != '=') return false;
  std::string rest = line.substr(pos + 1);
  if (rest.rfind("dword:", 0) == 0) {
    std::string digits = rest.substr(6);
    if (digits.size() != 8) return false;
    uint32_t n = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) return false;
      n = n * 16 + static_cast<uint32_t>(d);
    }
    v.type = REG_DWORD;
    v.data = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    return true;
  }
  if (rest.rfind("sz:", 0) == 0) {
    size_t p = 3;
    std::string text;
    if (!ReadQuoted(rest, p, text) || p != rest.size()) return false;
    if (text.find('\0') != std::string::npos || text.size() + 1 > REG_MAX_VALUE_SIZE) return false;
    v.type = REG_SZ;
    v.data.assign(text.begin(), text.end());
    v.data.push_back(0);
    return true;
  }
  if (rest.rfind("hex:", 0) == 0) {
    v.type = REG_BINARY;
    return ParseHexBytes(rest.substr(4), v.data);
  }
  if (rest.rfind("hex(", 0) == 0) {
    size_t close = rest.find("):");
    if (close == std::string::npos || close == 4 || close > 14) return false;
    uint32_t t = 0;
    for (size_t i = 4; i < close; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
      t = t * 10 + static_cast<uint32_t>(rest[i] - '0');
    }
    v.type = t;
    return ParseHexBytes(rest.substr(close + 2), v.data);
  }
  return false;
}

void LoadStoreFile(Store& s) {
  s.keys.clear();
  s.dirty = false;
  std::error_code ec;
  uintmax_t size = fs::file_size(s.path, ec);
  if (ec || size > kMaxStoreFileSize) return;
  FILE* f = std::fopen(s.path.c_str(), "rb");
  if (!f) return;
  std::string text(static_cast<size_t>(size), '\0');
  size_t got = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  text.resize(got);

  Key* current = nullptr;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      current = nullptr;
      if (line.size() < 3 || line.back() != ']') continue;
      std::string name = NormalKeyName(line.substr(1, line.size() - 2).c_str());
      if (name.empty()) continue;
      Key& k = s.keys[Lower(name)];
      if (k.name.empty()) k.name = name;
      current = &k;
      continue;
    }
    Value v;
    if (current && ParseValueLine(line, v)) current->values[Lower(v.name)] = std::move(v);
  }
}

bool WriteStoreFile(const Store& s) {
  std::string text = "; Baizeworks Parlor settings\n";
  for (const auto& [lower, key] : s.keys) {
    text += "\n[" + key.name + "]\n";
    for (const auto& [vl, value] : key.values) text += FormatValue(value) + "\n";
  }
  fs::path path(s.path);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  int error = 0;
  bool ok = WriteFileAtomic(s.path.c_str(), text.data(), text.size(), &error) == 1;
  lastWriteError = ok ? 0 : error;
  return ok;
}

bool IsAppPathsKey(const std::string& lowerName) {
  std::string prefix = kAppPathsPrefix;
  if (lowerName.rfind(prefix, 0) != 0) return false;
  std::string exe = lowerName.substr(prefix.size());
  for (const char* n : kExeNames)
    if (exe == n) return true;
  return false;
}

// Opens the store for a key; caller holds the lock.
void AttachStore(Store& s) {
  std::string path = RegStorePath();
  if (s.openKeys == 0 || path != s.path) {
    s.path = path;
    LoadStoreFile(s);
  }
  ++s.openKeys;
}

}  // namespace

int RegLastWriteError() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> guard(s.lock);
  return lastWriteError;
}

std::string RegStorePath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return (fs::path(base) / kStoreFolder / kStoreFile).string();
}

long RegCreateKey(RegRoot root, const char* subKey, RegKey** key, int* created) {
  if (!subKey || !key) return REG_BAD_ARG;
  *key = nullptr;
  if (created) *created = 0;
  if (root == RegRoot::LocalMachine) {
    long r = RegOpenKey(root, subKey, key);
    return r == REG_NOT_FOUND ? REG_ACCESS : r;
  }
  std::string name = NormalKeyName(subKey);
  if (name.empty()) return REG_BAD_ARG;
  Store& s = TheStore();
  std::lock_guard<std::mutex> guard(s.lock);
  AttachStore(s);
  std::string lower = Lower(name);
  auto it = s.keys.find(lower);
  if (it == s.keys.end()) {
    s.keys[lower].name = name;
    s.dirty = true;
    if (created) *created = 1;
  }
  *key = new RegKey{root, lower};
  return REG_OK;
}

long RegOpenKey(RegRoot root, const char* subKey, RegKey** key) {
  if (!subKey || !key) return REG_BAD_ARG;
  *key = nullptr;
  std::string lower = Lower(NormalKeyName(subKey));
  if (root == RegRoot::LocalMachine) {
    if (!IsAppPathsKey(lower) || RegInstallFolder().empty()) return REG_NOT_FOUND;
    *key = new RegKey{root, lower};
    return REG_OK;
  }
  Store& s = TheStore();
  std::lock_guard<std::mutex> guard(s.lock);
  AttachStore(s);
  if (!s.keys.count(lower)) {
    --s.openKeys;
    return REG_NOT_FOUND;
  }
  *key = new RegKey{root, lower};
  return REG_OK;
}

namespace {

long CopyOut(const Value& v, uint32_t* type, uint8_t* data, uint32_t* size) {
  if (type) *type = v.type;
  uint32_t need = static_cast<uint32_t>(v.data.size());
  if (!data) {
    if (size) *size = need;
    return REG_OK;
  }
  if (!size) return REG_BAD_ARG;
  if (*size < need) {
    *size = need;
    return REG_MORE_DATA;
  }
  if (need) std::memcpy(data, v.data.data(), need);
  *size = need;
  return REG_OK;
}

}  // namespace

long RegQueryValue(RegKey* key, const char* name, uint32_t* type, uint8_t* data, uint32_t* size) {
  if (!key || !name) return REG_BAD_ARG;
  if (key->root == RegRoot::LocalMachine) {
    if (Lower(name) != "path") return REG_NOT_FOUND;
    std::string folder = RegInstallFolder();
    if (folder.empty()) return REG_NOT_FOUND;
    Value v;
    v.type = REG_SZ;
    v.data.assign(folder.begin(), folder.end());
    v.data.push_back(0);
    return CopyOut(v, type, data, size);
  }
  Store& s = TheStore();
  std::lock_guard<std::mutex> guard(s.lock);
  auto k = s.keys.find(key->keyName);
  if (k == s.keys.end()) return REG_NOT_FOUND;
  auto v = k->second.values.find(Lower(name));
  if (v == k->second.values.end()) return REG_NOT_FOUND;
  return CopyOut(v->second, type, data, size);
}

long RegSetValue(RegKey* key, const char* name, uint32_t type, const uint8_t* data, uint32_t size) {
  if (!key || !name || !*name || (size && !data) || size > REG_MAX_VALUE_SIZE) return REG_BAD_ARG;
  if (key->root == RegRoot::LocalMachine) return REG_ACCESS;
  Store& s = TheStore();
  std::lock_guard<std::mutex> guard(s.lock);
  auto k = s.keys.find(key->keyName);
  if (k == s.keys.end()) return REG_NOT_FOUND;
  Value& v = k->second.values[Lower(name)];
  if (v.name.empty()) v.name = name;
  v.type = type;
  v.data.assign(data, data + size);
  s.dirty = true;
  return REG_OK;
}

long RegDeleteValue(RegKey* key, const char* name) {
  if (!key || !name) return REG_BAD_ARG;
  if (key->root == RegRoot::LocalMachine) return REG_ACCESS;
  Store& s = TheStore();
  std::lock_guard<std::mutex> guard(s.lock);
  auto k = s.keys.find(key->keyName);
  if (k == s.keys.end() || !k->second.values.erase(Lower(name))) return REG_NOT_FOUND;
  s.dirty = true;
  return REG_OK;
}

long RegFlushKey(RegKey* key) {
  if (!key) return REG_BAD_ARG;
  if (key->root == RegRoot::LocalMachine) return REG_OK;
  Store& s = TheStore();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.dirty) return REG_OK;
  if (!WriteStoreFile(s)) return REG_WRITE_FAULT;
  s.dirty = false;
  return REG_OK;
}

long RegCloseKey(RegKey* key) {
  if (!key) return REG_BAD_ARG;
  long r = RegFlushKey(key);
  if (key->root == RegRoot::CurrentUser) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.openKeys > 0) --s.openKeys;
  }
  delete key;
  return r;
}

long RegDeleteKey(RegRoot root, const char* subKey) {
  if (!subKey) return REG_BAD_ARG;
  if (root == RegRoot::LocalMachine) return REG_ACCESS;
  std::string lower = Lower(NormalKeyName(subKey));
  Store& s = TheStore();
  std::lock_guard<std::mutex> guard(s.lock);
  AttachStore(s);
  --s.openKeys;
  if (!s.keys.erase(lower)) return REG_NOT_FOUND;
  return WriteStoreFile(s) ? REG_OK : REG_WRITE_FAULT;
}

std::string RegInstallFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return RegInstallFolderOf(exe.parent_path().string());
}

std::string RegInstallFolderOf(const std::string& exeFolder) {
  std::error_code ec;
  const fs::path dir = exeFolder;
  if (fs::is_directory(dir / "data", ec)) return dir.string();
  fs::path share = (dir / kShareFolder).lexically_normal();
  if (fs::is_directory(share / "data", ec)) return share.string();
  return "";
}
