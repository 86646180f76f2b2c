// MP3 encoding with libmp3lame: ID3v2 tag first, then the audio with the
// LAME tag frame (encoder delay and padding, so players trim exactly back
// to the rendered length), then an ID3v1 tag.
#include "file_output.h"
#include "soundtrack.h"
#include "synth_parts.h"

#include <lame/lame.h>

#include <cstring>

namespace content {

bool writeMp3(const std::string& path, const std::vector<int16_t>& samples, std::string& error) {
  lame_t lame = lame_init();
  if (!lame) {
    error = "lame_init failed";
    return false;
  }
  lame_set_in_samplerate(lame, kSampleRate);
  lame_set_out_samplerate(lame, kSampleRate);
  lame_set_num_channels(lame, 2);
  lame_set_mode(lame, JOINT_STEREO);
  lame_set_brate(lame, 192);
  lame_set_VBR(lame, vbr_off);
  lame_set_quality(lame, 5);  // LAME's standard setting: at 192 kbps no audible gain from slower ones
  lame_set_bWriteVbrTag(lame, 1);
  lame_set_write_id3tag_automatic(lame, 0);
  id3tag_init(lame);
  id3tag_add_v2(lame);
  id3tag_set_title(lame, "Velotrine");
  id3tag_set_artist(lame, "Velotrine content generator");
  id3tag_set_album(lame, "Velotrine");
  id3tag_set_comment(lame, "Composed and rendered in code for the show, 60 bpm");
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    error = "lame_init_params failed";
    return false;
  }

  std::vector<unsigned char> file(lame_get_id3v2_tag(lame, nullptr, 0));
  lame_get_id3v2_tag(lame, file.data(), file.size());
  size_t audioStart = file.size();

  const size_t chunkFrames = 8192;
  std::vector<unsigned char> chunk(chunkFrames * 5 / 4 + 7200);
  size_t frames = samples.size() / 2;
  for (size_t at = 0; at < frames; at += chunkFrames) {
    int count = int(std::min(chunkFrames, frames - at));
    int written = lame_encode_buffer_interleaved(lame, const_cast<short*>(samples.data() + 2 * at), count,
                                                 chunk.data(), int(chunk.size()));
    if (written < 0) {
      lame_close(lame);
      error = "lame_encode_buffer_interleaved failed";
      return false;
    }
    file.insert(file.end(), chunk.begin(), chunk.begin() + written);
  }
  int flushed = lame_encode_flush(lame, chunk.data(), int(chunk.size()));
  if (flushed < 0) {
    lame_close(lame);
    error = "lame_encode_flush failed";
    return false;
  }
  file.insert(file.end(), chunk.begin(), chunk.begin() + flushed);

  // The first audio frame was reserved for the LAME tag; fill it in now that
  // the totals are known.
  unsigned char tag[2880];
  size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
  if (tagSize == 0 || audioStart + tagSize > file.size()) {
    lame_close(lame);
    error = "lame_get_lametag_frame failed";
    return false;
  }
  std::memcpy(file.data() + audioStart, tag, tagSize);

  unsigned char v1[128];
  size_t v1Size = lame_get_id3v1_tag(lame, v1, sizeof v1);
  file.insert(file.end(), v1, v1 + v1Size);
  lame_close(lame);

  return writeWholeFile(path, file, error);
}

}  // namespace content
