/*
 * Turns a header and a list of modules into one text, then writes that text to a file. BuildText
 * prints each field's name, type and value and hands its type to AppendTypeTree, which starts the
 * recursive walk of AppendTree with an empty path. The whole text is built in memory before
 * WriteToFolder opens the file, so a value that can't be read becomes a note in the text and
 * doesn't cut the file short. No state is kept between calls.
 */
#include "game/save/json/schema_dump/save_schema_dump.hpp"

#include <algorithm>
#include <fstream>

#include "engine/core/log.hpp"
#include "game/save/json/files/archive_timestamp.hpp"
#include "game/save/json/save_exceptions.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

void Line(std::string& out, std::string_view text) {
    out += text;
    out += '\n';
}

// Engine exceptions report their own Kind; anything else derived from std::exception falls back to
// the fixed word, since standard C++ gives no portable readable type name.
std::string ErrorTypeName(const std::exception& e) {
    if (const auto* engine = dynamic_cast<const eng::EngineException*>(&e)) return engine->Kind();
    return "Exception";
}

// Walks depth first and appends one "- name" line per node. The path holds the types still open
// between the root and this node, not all types seen so far, so a type used by two sibling fields
// is written out in full both times and is cut off only inside itself.
void AppendTree(std::string& out, const SaveTypeInfo* type, const std::string& indent,
                std::vector<const SaveTypeInfo*>& path) {
    if (!type) {
        Line(out, indent + "- <null>");
        return;
    }
    Line(out,
         indent + "- " + type->name + " | serializable=" + (type->serializable ? "True" : "False"));
    // Leaves stop before the path search, so they are never pushed and never marked as recursive.
    if (type->kind == SaveTypeInfo::Kind::Leaf) return;
    // Compares addresses, not names: the recursion ends only because a type's function hands back
    // the same SaveTypeInfo object each time.
    if (std::find(path.begin(), path.end(), type) != path.end()) {
        Line(out, indent + "  [recursive]");
        return;
    }
    path.push_back(type);
    const std::string deeper = indent + "    ";
    // A missing type function becomes a null type, which the recursive call prints as "- <null>".
    auto sub = [](SaveTypeInfoFn fn) { return fn ? &fn() : nullptr; };
    switch (type->kind) {
        case SaveTypeInfo::Kind::Array:
        case SaveTypeInfo::Kind::List:
            Line(out, indent + "  elementType:");
            AppendTree(out, sub(type->element), deeper, path);
            break;
        case SaveTypeInfo::Kind::Map:
            Line(out, indent + "  keyType:");
            AppendTree(out, sub(type->key), deeper, path);
            Line(out, indent + "  valueType:");
            AppendTree(out, sub(type->value), deeper, path);
            break;
        case SaveTypeInfo::Kind::Record:
            if (type->fields.empty()) Line(out, indent + "  [no serializable fields]");
            // With an indent of 2 spaces the record's own line starts at column 2, its "field:"
            // lines at 4 and the field types' nodes at 6.
            for (const auto& field : type->fields) {
                const SaveTypeInfo* fieldType = sub(field.type);
                Line(out, indent + "  field: " + field.name + " : " +
                              (fieldType ? fieldType->name : "<null>"));
                AppendTree(out, fieldType, deeper, path);
            }
            break;
        // Not reached, because leaves returned before the switch.
        case SaveTypeInfo::Kind::Leaf:
            break;
    }
    // Pairs with the push above. Without it, a later sibling of the same type would be reported as
    // recursive.
    path.pop_back();
}

}  // namespace

void SaveSchemaDump::AppendTypeTree(std::string& out, const SaveTypeInfo* type,
                                    const std::string& indent) {
    std::vector<const SaveTypeInfo*> path;
    AppendTree(out, type, indent, path);
}

std::string SaveSchemaDump::BuildText(const Header& header, std::vector<Module> modules) {
    // The list came by value, so sorting here and sorting the fields below leave the caller's data
    // in its order. Modules with equal class names may come out in either order.
    std::sort(modules.begin(), modules.end(),
              [](const Module& a, const Module& b) { return a.className < b.className; });
    std::string out;
    Line(out, "SAVE SCHEMA DUMP");
    Line(out, "time: " + FormatLocalDisplayTimestamp(header.time));
    Line(out, "product: " + header.productName);
    Line(out, header.engineVersionLine);
    Line(out, "persistentDataPath: " + header.persistentDataPath);
    Line(out, "saveablesCount: " + std::to_string(modules.size()));
    Line(out, "");
    for (Module& module : modules) {
        Line(out, std::string(60, '='));
        Line(out, "module: " + module.className);
        Line(out, "gameObject: " + module.gameObjectName);
        Line(out, "saveFieldsCount: " + std::to_string(module.fields.size()));
        Line(out, "");
        std::sort(
            module.fields.begin(), module.fields.end(),
            [](const SchemaDumpField& a, const SchemaDumpField& b) { return a.name < b.name; });
        for (const SchemaDumpField& field : module.fields) {
            const SaveTypeInfo* type = field.type ? &field.type() : nullptr;
            std::string value;
            // The value is read before any line of this field is written. A std::runtime_error
            // gives "value: [GetValue failed: Exception]" and the dump goes on with the type tree
            // and the next field; a thrown object not derived from std::exception leaves
            // BuildText.
            try {
                value = field.describeValue ? field.describeValue() : "null";
            } catch (const std::exception& e) {
                value = "[GetValue failed: " + ErrorTypeName(e) + "]";
            }
            Line(out, "field: " + field.name);
            Line(out, "fieldType: " + (type ? type->name : std::string("<null>")));
            Line(out, "value: " + value);
            Line(out, "typeTree:");
            AppendTypeTree(out, type, "  ");
            Line(out, "");
        }
    }
    return out;
}

std::string SaveSchemaDump::FileName(std::chrono::system_clock::time_point time) {
    return "save_schema_" + FormatLocalFileTimestamp(time) + ".txt";
}

std::optional<std::filesystem::path> SaveSchemaDump::WriteToFolder(
    const std::filesystem::path& dataFolder, std::chrono::system_clock::time_point time,
    const std::string& text) {
    const std::filesystem::path path = dataFolder / FileName(time);
    try {
        // Binary mode keeps '\n' as it is on platforms that would expand it. The name is exact to
        // the second, so a second dump within the same second replaces the first.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        file.close();
        // The stream records errors in its state instead of throwing, and close flushes what is
        // buffered. Testing after close therefore covers a failed open (such as a missing folder),
        // write or flush in one place.
        if (!file) throw SaveIoException("Could not write '" + path.string() + "'.");
        eng::Log::Info(std::string(kLogPrefix) + path.string());
        return path;
    } catch (const std::exception& e) {
        eng::Log::Error(std::string(kLogPrefix) + DescribeException(e));
        return std::nullopt;
    }
}

}  // namespace Tolmek::SaveSystem::Json
