// One external editor: a program the resource manager starts on an image or
// a sound file of the project. Kept in a CEditorCol under its path.
#pragma once

#include <cstdint>
#include <string>

class CResourceEditor {
public:
    // The resource kinds that have external editors.
    static constexpr std::int32_t kImageEditor = 0;
    static constexpr std::int32_t kSoundEditor = 1;

    CResourceEditor() = default;
    CResourceEditor(const CResourceEditor&) = default;
    CResourceEditor& operator=(const CResourceEditor&) = default;
    virtual ~CResourceEditor() = default;

    // The key of the definition in a collection: a copy of the path.
    std::string GetKeyName() const { return m_path; }

    std::string m_name;     // the name listed to the user (the program's file name)
    std::string m_path;     // the program's full path
    std::string m_display;  // a further text kept with the definition
    std::int32_t m_type = kImageEditor;
    bool m_default = false;

    bool operator==(const CResourceEditor& other) const = default;
};
