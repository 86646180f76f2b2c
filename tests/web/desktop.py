"""The desktop program in capture mode beside the browser: an X server of
its own at the capture's size, and frames written as the render mode and
the ES pictures test write them (frame n shows 1400 ms + n x 40 ms)."""
import os
import subprocess

from devtools import die_with_parent


class DesktopError(Exception):
    pass


def own_display(folder, size):
    """An Xvfb of `size` (width, height): (process, display name). The
    caller terminates the process."""
    read_end, write_end = os.pipe()
    log_path = os.path.join(folder, "xvfb.txt")
    with open(log_path, "wb") as log:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size,
                                 "-nolisten", "tcp", "-noreset"], pass_fds=[write_end], stdout=log, stderr=log,
                                preexec_fn=die_with_parent)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as r:
        # Xvfb writes its display number once it takes clients; the pipe
        # closed without one is a failed start.
        while not number.endswith(b"\n"):
            chunk = r.read(1)
            if not chunk:
                xvfb.wait(30)
                raise DesktopError("Xvfb did not start: " + open(log_path).read())
            number += chunk
    return xvfb, ":" + number.decode().strip()


# The rasteriser the browser draws with: SwiftShader, which Debian's
# Chromium ships as a Vulkan driver, under Mesa's OpenGL on Vulkan (zink).
# Zink offers ES 2.0 on it; the override gives the ES 3.0 context the
# program's ES path asks for. llvmpipe and SwiftShader blend the stacked
# translucent sprites differently by a level here and there, which the
# emboss pass turns into tens, so only the same rasteriser on both sides
# compares the web build's drawing with the desktop's.
SWIFTSHADER = {
    "LIBGL_ALWAYS_SOFTWARE": "1",
    "GALLIUM_DRIVER": "zink",
    "VK_ICD_FILENAMES": "/usr/lib/chromium/vk_swiftshader_icd.json",
    "MESA_GLES_VERSION_OVERRIDE": "3.0",
    "MESA_GLSL_VERSION_OVERRIDE": "300",
}


def capture(program, data, work, display, first, last, runup, size, limit=900, rasteriser=None):
    """Runs `program --gl es --window --mode WxH dw` in the new folder
    `work` (with `data` linked in) for frames first..last after `runup`
    frames; returns the paths of the frames written, in order. `rasteriser`
    is the environment that picks the GL driver (SWIFTSHADER), or None for
    the one the caller's environment picks."""
    os.makedirs(work)
    os.symlink(data, os.path.join(work, "data"))
    env = dict(os.environ, **(rasteriser or {}))
    env.update(DISPLAY=display, SDL_AUDIODRIVER="dummy",
               # Capture mode reads no remembered choices; a folder of its own
               # keeps a user's out all the same.
               XDG_CONFIG_HOME=os.path.join(work, "config"),
               VELOTRINE_CAPTURE_FIRST=str(first), VELOTRINE_CAPTURE_LAST=str(last),
               VELOTRINE_CAPTURE_RUNUP=str(runup))
    with open(os.path.join(work, "stderr.txt"), "wb") as err:
        done = subprocess.run([program, "--gl", "es", "--window", "--mode", "%dx%d" % size, "dw"],
                              cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=err, timeout=limit,
                              preexec_fn=die_with_parent)
    paths = [os.path.join(work, "pim%05d.bmp" % n) for n in range(first, last + 1)]
    if done.returncode != 0 or not all(os.path.exists(p) for p in paths):
        raise DesktopError(f"the desktop capture of frames {first}-{last} failed (exit code {done.returncode}): "
                           + open(os.path.join(work, "stderr.txt")).read())
    return paths
