/*
 * Version records exist only for this program's own executable. record_for builds a record with
 * one entry, GetFileVersionInfoSizeA and GetFileVersionInfoA report and copy it, and
 * VerQueryValueA walks a copied record. Any other file, or a path that cannot be resolved, gets an
 * empty record: size 0, and the copy fails.
 */
#include "platform/win32/process/version_info.h"

#include <cstring>
#include <filesystem>
#include <string>

#ifndef PETALINES_PRODUCT_VERSION
#define PETALINES_PRODUCT_VERSION "0.0.0"
#endif

namespace {

// Record layout: pairs of zero-terminated texts (entry path, value), then one more zero.
std::string record_for(LPCSTR file)
{
    if (!file)
        return {};
    std::error_code ec1, ec2;
    // Both paths are resolved through links before they are compared, so a relative or linked path
    // to the running executable still matches.
    const auto self = std::filesystem::canonical("/proc/self/exe", ec1);
    const auto target = std::filesystem::canonical(file, ec2);
    if (ec1 || ec2 || self != target)
        return {};
    std::string record = "StringFileInfo\\040904B0\\ProductVersion";
    record += '\0';
    record += PETALINES_PRODUCT_VERSION;
    record += '\0';
    record += '\0';
    return record;
}

}  // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    return static_cast<DWORD>(record_for(file).size());
}

BOOL GetFileVersionInfoA(LPCSTR file, DWORD, DWORD size, LPVOID data)
{
    const std::string record = record_for(file);
    // With the default "0.0.0" the record is 38 + 1 + 5 + 1 + 1 = 46 bytes, so a 45-byte buffer
    // fails.
    if (record.empty() || !data || size < record.size())
        return FALSE;
    std::memcpy(data, record.data(), record.size());
    return TRUE;
}

BOOL VerQueryValueA(const void* block, LPCSTR sub_block, LPVOID* value, UINT* length)
{
    if (!block || !sub_block || !value)
        return FALSE;
    // Leading backslashes are skipped because the stored entry path has none.
    while (*sub_block == '\\')
        ++sub_block;
    const char* p = static_cast<const char*>(block);
    while (*p) {
        const char* entry = p;
        const char* text = entry + std::strlen(entry) + 1;
        if (std::strcmp(entry, sub_block) == 0) {
            *value = const_cast<char*>(text);
            if (length)
                *length = static_cast<UINT>(std::strlen(text) + 1);
            return TRUE;
        }
        p = text + std::strlen(text) + 1;
    }
    return FALSE;
}

namespace platform {

const char* build_product_version() { return PETALINES_PRODUCT_VERSION; }

}  // namespace platform
