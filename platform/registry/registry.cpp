#include "platform/registry/registry.h"

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cctype>
#include <cerrno>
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
  int formatWriteError = 0;  // errno of a failed write by WriteStoreDevice during a save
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

// Reads the text form of the store into keys, line by line in file order: a later value of
// the same name replaces an earlier one, and a key or value keeps the name it first had.
void ParseStoreText(const std::string& text, std::map<std::string, Key>& keys) {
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
      Key& k = keys[Lower(name)];
      if (k.name.empty()) k.name = name;
      current = &k;
      continue;
    }
    Value v;
    if (current && ParseValueLine(line, v)) {
      Value& slot = current->values[Lower(v.name)];
      if (!slot.name.empty()) v.name = slot.name;
      slot = std::move(v);
    }
  }
}

std::string StoreText(const std::map<std::string, Key>& keys) {
  std::string text = "; Baizeworks Parlor settings\n";
  for (const auto& [lower, key] : keys) {
    text += "\n[" + key.name + "]\n";
    for (const auto& [vl, value] : key.values) text += FormatValue(value) + "\n";
  }
  return text;
}

// --- the store file through QSettings -------------------------------------------------------
//
// QSettings reads, caches, locks and atomically replaces the file; the text form stays the one
// above, registered as a QSettings format, because QSettings' own INI syntax reads the stored
// lines differently (quotes stay in names, a backslash in a name becomes a group separator, an
// '=' inside a quoted name splits the line, unquoted commas make the hex bytes a list, bytes are
// decoded as UTF-8) and writes them in forms that the stored files do not use.
//
// In the settings map a key is "<key name>", a value "<key name>/<value name>", with the names'
// bytes as Latin-1 characters (so every byte comes back as it was) and '%' and '/' escaped, so
// that '/' only ever separates the two. A value's setting is [type, data bytes].

QString MapName(const std::string& name) {
  QString out;
  for (char c : name) {
    if (c == '%') out += QStringLiteral("%25");
    else if (c == '/') out += QStringLiteral("%2F");
    else out += QChar(static_cast<unsigned char>(c));
  }
  return out;
}

std::string NameOfMap(const QString& mapped) {
  std::string out;
  for (qsizetype i = 0; i < mapped.size(); ++i) {
    char16_t c = mapped[i].unicode();
    if (c == u'%' && mapped.mid(i, 3) == QStringLiteral("%25")) {
      out.push_back('%');
      i += 2;
    } else if (c == u'%' && mapped.mid(i, 3) == QStringLiteral("%2F")) {
      out.push_back('/');
      i += 2;
    } else {
      out.push_back(static_cast<char>(c & 0xff));
    }
  }
  return out;
}

void PutKeys(const std::map<std::string, Key>& keys, QSettings::SettingsMap& map) {
  for (const auto& [lower, key] : keys) {
    QString keyName = MapName(key.name);
    map.insert(keyName, QVariant(true));
    for (const auto& [vl, v] : key.values) {
      QByteArray data(reinterpret_cast<const char*>(v.data.data()), static_cast<qsizetype>(v.data.size()));
      map.insert(keyName + u'/' + MapName(v.name), QVariantList{QVariant(v.type), QVariant(data)});
    }
  }
}

// Adds one setting of the map to keys; settings of another shape are passed over.
void TakeSetting(const QString& mapKey, const QVariant& setting, std::map<std::string, Key>& keys) {
  qsizetype slash = mapKey.indexOf(u'/');
  std::string keyName = NameOfMap(slash < 0 ? mapKey : mapKey.left(slash));
  if (keyName.empty()) return;
  if (slash >= 0) {
    QVariantList parts = setting.toList();
    std::string valueName = NameOfMap(mapKey.mid(slash + 1));
    if (parts.size() != 2 || valueName.empty()) return;
    QByteArray data = parts[1].toByteArray();
    if (static_cast<uint32_t>(data.size()) > REG_MAX_VALUE_SIZE) return;
    Key& k = keys[Lower(keyName)];
    if (k.name.empty()) k.name = keyName;
    Value& v = k.values[Lower(valueName)];
    if (v.name.empty()) v.name = valueName;
    v.type = parts[0].toUInt();
    v.data.assign(data.begin(), data.end());
    return;
  }
  Key& k = keys[Lower(keyName)];
  if (k.name.empty()) k.name = keyName;
}

// QSettings' reader: a file beyond the size limit reads as empty (it is not ours).
bool ReadStoreDevice(QIODevice& device, QSettings::SettingsMap& map) {
  if (device.size() < 0 || static_cast<uintmax_t>(device.size()) > kMaxStoreFileSize) return true;
  QByteArray bytes = device.readAll();
  std::map<std::string, Key> keys;
  ParseStoreText(std::string(bytes.constData(), static_cast<size_t>(bytes.size())), keys);
  PutKeys(keys, map);
  return true;
}

// QSettings' writer. The text goes to the temporary file's descriptor through the checked
// write-and-sync of the file layer, which keeps the errno of a failure; QSaveFile then renames
// it over the store, or drops it when this returns false. Runs inside WriteStoreFile, under
// the store's lock.
bool WriteStoreDevice(QIODevice& device, const QSettings::SettingsMap& map) {
  std::map<std::string, Key> keys;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) TakeSetting(it.key(), it.value(), keys);
  std::string text = StoreText(keys);
  auto* file = qobject_cast<QFileDevice*>(&device);
  if (!file || file->handle() < 0)
    return device.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
  int error = 0;
  if (WriteAndSyncFile(file->handle(), text.data(), text.size(), &error)) return true;
  TheStore().formatWriteError = error;
  return false;
}

QSettings::Format StoreFormat() {
  static const QSettings::Format format =
      QSettings::registerFormat(QStringLiteral("ini"), ReadStoreDevice, WriteStoreDevice, Qt::CaseSensitive);
  return format;
}

void LoadStoreFile(Store& s) {
  s.keys.clear();
  s.dirty = false;
  QSettings file(QFile::decodeName(s.path.c_str()), StoreFormat());
  for (const QString& k : file.allKeys()) TakeSetting(k, file.value(k), s.keys);
}

// Why a save of the store failed, as an errno value.
int SaveFailure(const Store& s, int errnoAfter) {
  if (s.formatWriteError) return s.formatWriteError;
  int error = 0;
  if (!CheckWritableFolder(FolderOfPath(s.path), &error)) return error;
  return errnoAfter ? errnoAfter : EIO;
}

bool WriteStoreFile(Store& s) {
  QSettings::SettingsMap map;
  PutKeys(s.keys, map);
  s.formatWriteError = 0;
  int errnoAfter = 0;
  bool ok = false;
  {
    QSettings file(QFile::decodeName(s.path.c_str()), StoreFormat());
    file.clear();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) file.setValue(it.key(), it.value());
    errno = 0;
    file.sync();
    errnoAfter = errno;
    ok = file.status() == QSettings::NoError;
  }
  int error = 0;
  if (ok && !SyncFolder(FolderOfPath(s.path), &error)) ok = false;
  else if (!ok) error = SaveFailure(s, errnoAfter);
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
