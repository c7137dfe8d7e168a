/*
 * Reads a plug-in module's optional exported functions into the record: two return ints and the
 * rest return wide strings. A missing export gives 0 or empty text. Describe formats the result as
 * labelled lines, one per field.
 */
#include "CPlugInDeveloperInfo.h"

namespace {

typedef int (*IntExport)();
typedef const wchar_t* (*TextExport)();

// Looks the export up by name and calls it with no arguments; when it is absent the result is 0.
int ReadInt(HMODULE module, const char* name)
{
    IntExport function = reinterpret_cast<IntExport>(GetProcAddress(module, name));
    return function ? function() : 0;
}

std::wstring ReadText(HMODULE module, const char* name)
{
    TextExport function = reinterpret_cast<TextExport>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    if (!function)
        return std::wstring();
    const wchar_t* text = function();
    // A null pointer from the export becomes empty text; otherwise the characters are copied into
    // the returned string.
    return text ? text : L"";
}

}  // namespace

// module is the loaded plug-in. Every field is overwritten, so reading again leaves no earlier
// value behind.
void CPlugInDeveloperInfo::Read(HMODULE module)
{
    sdkVersion = ReadInt(module, "RhinoPlugInSdkVersion");
    sdkServiceRelease = ReadInt(module, "RhinoPlugInSdkServiceRelease");
    organization = ReadText(module, "RhinoPlugInDeveloperOrganization");
    address = ReadText(module, "RhinoPlugInDeveloperAddress");
    country = ReadText(module, "RhinoPlugInDeveloperCountry");
    phone = ReadText(module, "RhinoPlugInDeveloperPhone");
    fax = ReadText(module, "RhinoPlugInDeveloperFax");
    email = ReadText(module, "RhinoPlugInDeveloperEmail");
    website = ReadText(module, "RhinoPlugInDeveloperWebsite");
    updateUrl = ReadText(module, "RhinoPlugInUpdateURL");
}

// Starts with the two numeric lines, then adds one "Label: value" line per text field in the fixed
// order below; an empty field still gets its line.
std::wstring CPlugInDeveloperInfo::Describe() const
{
    struct Field {
        const wchar_t* label;
        const std::wstring* text;
    };
    const Field fields[] = {
        {L"Organization", &organization}, {L"Address", &address}, {L"Country", &country},
        {L"Phone", &phone},               {L"Fax", &fax},         {L"Email", &email},
        {L"Website", &website},           {L"Update URL", &updateUrl},
    };
    wchar_t numbers[96];
    swprintf(numbers, 96, L"SDK version: %d\nSDK service release: %d\n", sdkVersion,
             sdkServiceRelease);
    std::wstring text = numbers;
    for (const Field& field : fields) {
        std::wstring value = *field.text;
        // The address spans lines; keep the record on one line per field.
        for (size_t at = 0; (at = value.find(L"\r\n", at)) != std::wstring::npos;)
            value.replace(at, 2, L" / ");
        text += field.label;
        text += L": ";
        text += value;
        text += L"\n";
    }
    return text;
}
