#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/saved_games.hpp"
#include "game/save/cloud/cloud_save_slot.hpp"

// Moves the bytes of the cloud save document between the game and the game service's saved games:
// reads a slot (asking the caller which version to keep when two conflict), writes a payload with
// the total play time, and deletes the slot. It never looks inside the bytes and logs nothing.
//
// Every operation ends by calling its callback exactly once, on the main thread; later answers of
// the service for an ended operation are ignored. Before each step the operation asks `isCurrent`
// whether it still belongs to the caller's current account and generation, and fails instead of
// going on when it does not. Errors thrown by the service end the operation as a failure; nothing
// is thrown to the caller. The client does not serialise operations: its caller runs one at a time.
class AndroidCloudSaveClient {
  public:
    using SavedGames = eng::platform::SavedGames;
    using IsCurrent = CloudSaveSlot::IsCurrent;
    using ChooseConflict = CloudSaveSlot::ChooseConflict;
    using ReadResult = CloudSlotRead;
    using ReadCallback = CloudSaveSlot::ReadCallback;
    using WriteCallback = CloudSaveSlot::WriteCallback;
    using ClearCallback = CloudSaveSlot::ClearCallback;

    explicit AndroidCloudSaveClient(std::shared_ptr<SavedGames> savedGames);

    void Read(const std::string& slot, IsCurrent isCurrent, ChooseConflict chooseConflict,
              ReadCallback callback);
    void Write(const std::string& slot, const ReadResult& read, std::vector<uint8_t> bytes,
               double playTime, IsCurrent isCurrent, WriteCallback callback);
    void Clear(const std::string& slot, IsCurrent isCurrent, ClearCallback callback);

  private:
    // Each operation holds the service itself, so steps still run safely after the client is gone.
    struct ReadOperation;
    struct WriteOperation;
    struct ClearOperation;

    static void OpenForRead(const std::shared_ptr<ReadOperation>& op);
    static void ResolveConflict(const std::shared_ptr<ReadOperation>& op,
                                const SavedGames::Conflict& conflict);
    static void ReadOpened(const std::shared_ptr<ReadOperation>& op,
                           const SavedGames::Metadata& snapshot);
    static void CreateForWrite(const std::shared_ptr<WriteOperation>& op);
    static void CheckCreatedEmpty(const std::shared_ptr<WriteOperation>& op,
                                  const SavedGames::Metadata& snapshot);
    static void Commit(const std::shared_ptr<WriteOperation>& op,
                       const SavedGames::Metadata& snapshot);

    std::shared_ptr<SavedGames> savedGames;
};
