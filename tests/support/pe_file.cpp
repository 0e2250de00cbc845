// PE header and import table read from a program's bytes, with every offset checked.
#include "support/pe_file.h"

#include <cstddef>

#include "tools/test_kit/files.h"

namespace testing_support {

namespace {

// A little-endian field of the file's bytes; 0 past the end.
unsigned long long Field(const std::string& bytes, size_t offset, size_t size) {
  if (offset > bytes.size() || size > bytes.size() - offset) return 0;
  unsigned long long value = 0;
  for (size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// The parts of the headers the import table is found with.
struct Layout {
  bool valid = false;
  bool wide = false;           // PE32+: 64-bit thunks
  size_t optional = 0;         // offset of the optional header
  size_t directories = 0;      // offset of the data directories
  size_t directoryCount = 0;
  size_t sections = 0;         // offset of the section table
  size_t sectionCount = 0;
};

Layout ReadLayout(const std::string& bytes) {
  Layout layout;
  if (Field(bytes, 0, 2) != IMAGE_DOS_SIGNATURE) return layout;
  const size_t nt = Field(bytes, offsetof(IMAGE_DOS_HEADER, e_lfanew), 4);
  if (Field(bytes, nt, 4) != IMAGE_NT_SIGNATURE) return layout;
  const size_t file = nt + 4;
  layout.optional = file + sizeof(IMAGE_FILE_HEADER);
  const WORD magic = static_cast<WORD>(Field(bytes, layout.optional, 2));
  if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
    layout.directories = layout.optional + offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory);
    layout.directoryCount = Field(bytes, layout.optional + offsetof(IMAGE_OPTIONAL_HEADER32, NumberOfRvaAndSizes), 4);
  } else if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
    layout.wide = true;
    layout.directories = layout.optional + offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory);
    layout.directoryCount = Field(bytes, layout.optional + offsetof(IMAGE_OPTIONAL_HEADER64, NumberOfRvaAndSizes), 4);
  } else {
    return layout;
  }
  layout.sections = layout.optional + Field(bytes, file + offsetof(IMAGE_FILE_HEADER, SizeOfOptionalHeader), 2);
  layout.sectionCount = Field(bytes, file + offsetof(IMAGE_FILE_HEADER, NumberOfSections), 2);
  layout.valid = true;
  return layout;
}

// The directory entry's address (RVA); 0 when the file has none.
DWORD DirectoryAddress(const std::string& bytes, const Layout& layout, size_t index) {
  if (index >= layout.directoryCount) return 0;
  const size_t entry = layout.directories + index * sizeof(IMAGE_DATA_DIRECTORY);
  if (Field(bytes, entry + offsetof(IMAGE_DATA_DIRECTORY, Size), 4) == 0) return 0;
  return static_cast<DWORD>(Field(bytes, entry + offsetof(IMAGE_DATA_DIRECTORY, VirtualAddress), 4));
}

// The file offset of an address in the loaded image; false when no section holds it.
bool FileOffset(const std::string& bytes, const Layout& layout, DWORD rva, size_t* offset) {
  for (size_t i = 0; i < layout.sectionCount; ++i) {
    const size_t section = layout.sections + i * sizeof(IMAGE_SECTION_HEADER);
    const DWORD start = static_cast<DWORD>(Field(bytes, section + offsetof(IMAGE_SECTION_HEADER, VirtualAddress), 4));
    const DWORD raw = static_cast<DWORD>(Field(bytes, section + offsetof(IMAGE_SECTION_HEADER, SizeOfRawData), 4));
    const DWORD data = static_cast<DWORD>(Field(bytes, section + offsetof(IMAGE_SECTION_HEADER, PointerToRawData), 4));
    if (rva < start || rva - start >= raw) continue;
    *offset = static_cast<size_t>(data) + (rva - start);
    return *offset < bytes.size();
  }
  return false;
}

// The zero-terminated text at an address; false when it runs off the file.
bool TextAt(const std::string& bytes, const Layout& layout, DWORD rva, std::string* text) {
  size_t at = 0;
  if (!FileOffset(bytes, layout, rva, &at)) return false;
  const size_t end = bytes.find('\0', at);
  if (end == std::string::npos) return false;
  *text = bytes.substr(at, end - at);
  return true;
}

// The functions one DLL's thunk list names, appended to table; false on a broken list.
bool ReadThunks(const std::string& bytes, const Layout& layout, const std::string& dll, DWORD thunks,
                ImportTable* table) {
  const size_t size = layout.wide ? 8 : 4;
  const unsigned long long ordinalFlag = layout.wide ? IMAGE_ORDINAL_FLAG64 : IMAGE_ORDINAL_FLAG32;
  size_t at = 0;
  if (!FileOffset(bytes, layout, thunks, &at)) return false;
  for (;; at += size) {
    if (at + size > bytes.size()) return false;
    const unsigned long long thunk = Field(bytes, at, size);
    if (thunk == 0) return true;
    ImportedFunction function;
    function.dll = dll;
    if (thunk & ordinalFlag) {
      function.ordinal = static_cast<WORD>(thunk & 0xFFFF);
    } else if (!TextAt(bytes, layout, static_cast<DWORD>(thunk) + offsetof(IMAGE_IMPORT_BY_NAME, Name),
                       &function.name)) {
      return false;
    }
    table->functions.push_back(function);
  }
}

}  // namespace

PeHeader ReadPeHeader(const std::string& path) {
  const std::string bytes = ReadTextFile(path);
  PeHeader header;
  const Layout layout = ReadLayout(bytes);
  if (!layout.valid) return header;
  const size_t file = layout.optional - sizeof(IMAGE_FILE_HEADER);
  header.valid = true;
  header.machine = static_cast<WORD>(Field(bytes, file + offsetof(IMAGE_FILE_HEADER, Machine), 2));
  header.magic = static_cast<WORD>(Field(bytes, layout.optional, 2));
  // Subsystem lies at the same offset in the 32-bit and the 64-bit optional header.
  header.subsystem = static_cast<WORD>(Field(bytes, layout.optional + offsetof(IMAGE_OPTIONAL_HEADER32, Subsystem), 2));
  return header;
}

ImportTable ReadImportTable(const std::string& path) {
  const std::string bytes = ReadTextFile(path);
  ImportTable table;
  const Layout layout = ReadLayout(bytes);
  if (!layout.valid) {
    table.error = "not a PE program: " + path;
    return table;
  }
  table.delayImports = DirectoryAddress(bytes, layout, IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT) != 0;
  const DWORD imports = DirectoryAddress(bytes, layout, IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (imports == 0) {
    table.valid = true;  // a program that imports nothing
    return table;
  }
  size_t at = 0;
  if (!FileOffset(bytes, layout, imports, &at)) {
    table.error = "the import table lies outside every section";
    return table;
  }
  for (;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    if (at + sizeof(IMAGE_IMPORT_DESCRIPTOR) > bytes.size()) {
      table.error = "the import table runs off the file";
      return table;
    }
    const DWORD nameRva = static_cast<DWORD>(Field(bytes, at + offsetof(IMAGE_IMPORT_DESCRIPTOR, Name), 4));
    const DWORD lookup = static_cast<DWORD>(Field(bytes, at + offsetof(IMAGE_IMPORT_DESCRIPTOR, OriginalFirstThunk), 4));
    const DWORD bound = static_cast<DWORD>(Field(bytes, at + offsetof(IMAGE_IMPORT_DESCRIPTOR, FirstThunk), 4));
    if (nameRva == 0 && bound == 0) break;  // the all-zero entry that ends the table
    std::string dll;
    if (!TextAt(bytes, layout, nameRva, &dll)) {
      table.error = "a DLL name lies outside the file";
      return table;
    }
    table.dlls.push_back(dll);
    // The lookup list names the functions; without one the address list still holds the names.
    if (!ReadThunks(bytes, layout, dll, lookup != 0 ? lookup : bound, &table)) {
      table.error = "the function list of " + dll + " is broken";
      return table;
    }
  }
  table.valid = true;
  return table;
}

}  // namespace testing_support
