/*
 * Reads the integrity label of this process's token and compares its level, the last sub-authority
 * of the label's SID, with the medium RID. Any step that fails gives false.
 */
#include "platform/os/integrity_level_win.hpp"

#include <windows.h>

#include "platform/os/unique_handle_win.hpp"

bool RunsAboveMediumIntegrity() {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return false;
    // The largest label there is: a SID of the most sub-authorities and the attributes' DWORD.
    alignas(TOKEN_MANDATORY_LABEL) unsigned char buffer[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_MANDATORY_LABEL)]{};
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenIntegrityLevel, buffer, sizeof buffer, &size)) return false;
    const PSID sid = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer)->Label.Sid;
    if (sid == nullptr || !IsValidSid(sid)) return false;
    const UCHAR count = *GetSidSubAuthorityCount(sid);
    if (count == 0) return false;
    // count - 1 indexes the last sub-authority. A high-integrity token's level lies above medium;
    // a medium token's level equals it.
    return *GetSidSubAuthority(sid, count - 1) > SECURITY_MANDATORY_MEDIUM_RID;
}
