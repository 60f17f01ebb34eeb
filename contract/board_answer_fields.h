#pragma once
// The names of the fields in a score board's JSON answers: the board writes them and the game's
// sender reads them, so both take them from here.
namespace tolvek::answer_field {

// Every refusal: {"error": one sentence}.
inline constexpr char kError[] = "error";

// A game's entry: the answer to a game sent (201), to GET /api/games/{id}, and each game of a
// ranking. A 409 for a recording sent before names the stored game by kId and kPage too.
inline constexpr char kId[] = "id";
inline constexpr char kName[] = "name";
inline constexpr char kScore[] = "score";
inline constexpr char kHits[] = "hits";
inline constexpr char kMisses[] = "misses";
inline constexpr char kMoles[] = "moles";
inline constexpr char kRate[] = "rate";
inline constexpr char kAverage[] = "average";
inline constexpr char kCode[] = "code";
inline constexpr char kProgramVersion[] = "programVersion";
inline constexpr char kPlayedAt[] = "playedAt";
inline constexpr char kReceivedAt[] = "receivedAt";
inline constexpr char kVerified[] = "verified";
inline constexpr char kUnusual[] = "unusual";
inline constexpr char kUnusualWhy[] = "unusualWhy";
inline constexpr char kDealtSeed[] = "dealtSeed";  // true: played on a seed this board dealt
inline constexpr char kHidden[] = "hidden";        // true: hidden by the board's operator, on no list
inline constexpr char kPage[] = "page";
inline constexpr char kRecording[] = "recording";
inline constexpr char kPlace[] = "place";                // among all usual games of its list, or null
inline constexpr char kPlaceOnBoard[] = "placeOnBoard";  // on the main board when the player's best, or null

// A seed dealt (201).
inline constexpr char kSeed[] = "seed";
inline constexpr char kTicket[] = "ticket";
inline constexpr char kIssuedAt[] = "issuedAt";
inline constexpr char kExpiresInSeconds[] = "expiresInSeconds";

}  // namespace tolvek::answer_field
