// The settings lookup over arbitrary file bytes and keys. Input: the key up
// to the first line end, then the file's bytes.
#include <cstdlib>

#include "common/ini.h"
#include "common/messages.h"
#include "common/text.h"
#include "fuzz/fuzz_input.h"
#include "platform/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::Input input(data, size);
  const std::string key = input.Until("\n").substr(0, 64);
  qv::FakePlatform fake;
  fake.files.Put("Quorvik.ini", input.Rest());
  try {
    for (const auto keys : {qv::SettingsKeys(), qv::LanguageSetKeys()}) {
      // The key as given, and a real key of the kind picked by the given one.
      const std::string known(keys[key.size() % keys.size()].name);
      for (const std::string& k : {key, known}) {
        const std::string value = qv::IniFile::Load(fake.platform, "Quorvik.ini").Value(k, keys);
        if (value.size() > qv::kMaxText) std::abort();
        // The comparison on its own, over whatever bytes the value holds.
        (void)qv::KeysAlike(k, value);
        (void)qv::KeysAlike(value, k);
      }
    }
  } catch (const qv::StopError&) {
    std::abort();  // the file exists, so the lookup has no reason to stop
  } catch (const qv::IoFailure&) {
    std::abort();  // nor to fail a read
  }
  return 0;
}
