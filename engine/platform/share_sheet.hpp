#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng::platform {

// The simulated native share sheet for file attachments. Showing it writes every attachment into
// the share folder (created when missing) and answers at the next frame with an empty error; a
// file that cannot be written throws std::runtime_error naming it. The folder is "<data>/../<data
// name>-share" unless the platform settings name one:
//
//   {"share": {"available": true, "folder": "..."}}
//
// With "available": false, IsAvailable answers false. Attachment names are accepted only when
// they are plain file names (no folder, no "..").
class ShareSheet {
  public:
    using Completed = std::function<void(const std::string& error)>;

    static bool IsAvailable();
    static std::string Folder();

    // False (nothing kept) for a name that is not a plain file name.
    bool AddFile(std::vector<uint8_t> bytes, const std::string& name,
                 const std::string& contentType);
    void Show(Completed completed);
    size_t AttachmentCount() const { return files_.size(); }

  private:
    struct Attachment {
        std::vector<uint8_t> bytes;
        std::string name;
        std::string contentType;
    };
    std::vector<Attachment> files_;
};

}  // namespace eng::platform
