"""What each product must do in the DAW: the settings made through the host's controls, the test signal on the
track and the check of the rendered pair. Products without a row of their own get the generic one."""

import array
import math

RATE = 48000
FRAMES = RATE  # one second of session


class Generic:
    """A burst of 1 kHz on both sides at the defaults: the render is finite, and an effect is not silent."""

    settings = {}

    def __init__(self, takes_midi):
        self.takes_midi = takes_midi

    def signal(self):
        burst = [0.0] * FRAMES
        for n in range(RATE // 10, RATE * 3 // 10):
            burst[n] = 0.25 * math.sin(2.0 * math.pi * 1000.0 * n / RATE)
        return burst, list(burst)

    def check(self, left, right):
        if not all(math.isfinite(x) for x in left) or not all(math.isfinite(x) for x in right):
            return "the render holds non-finite samples"
        if not self.takes_midi and max(map(abs, left + right)) < 1e-4:
            return "the render is silent"
        return None


class Veskaro:
    """A click on the left at full mix without feedback comes back once, on the left only, 400 ms later."""

    settings = {"timeL": 400.0, "feedback": 0.0, "mix": 1.0}
    click_at = RATE // 10
    amplitude = 0.5
    echo_at = click_at + RATE * 400 // 1000

    def signal(self):
        left = [0.0] * FRAMES
        left[self.click_at] = self.amplitude
        return left, [0.0] * FRAMES

    def check(self, left, right):
        if abs(left[self.echo_at] - self.amplitude) > 1e-6:
            return f"the echo at frame {self.echo_at} is {left[self.echo_at]:.9g}, not {self.amplitude}"
        stray = [n for n, x in enumerate(left) if x != 0.0 and n != self.echo_at]
        if stray:
            return f"the left side sounds at frame {stray[0]} ({left[stray[0]]:.9g}) besides the echo"
        stray = [n for n, x in enumerate(right) if x != 0.0]
        if stray:
            return f"the right side sounds at frame {stray[0]} ({right[stray[0]]:.9g})"
        return None


class Orlesk(Generic):
    """The rotors turn from the moment the host starts the plug-in, so what a render hears of them depends on how
    long the host ran it before; Ardour runs an LV2 instance in a reloaded session for a different time before the
    render than in the session that added it (the rendered levels differ by about 0.9 dB). At mix 0 the output is
    the dry input, sample for sample, in both sessions, and that needs the mix set through the host to come back."""

    settings = {"mix": 0.0}

    def __init__(self):
        super().__init__(takes_midi=False)

    def check(self, left, right):
        # The source files hold the signal in 32-bit floats, as the render does.
        dry_left, dry_right = (array.array("f", side) for side in self.signal())
        if list(left) != list(dry_left) or list(right) != list(dry_right):
            return "at mix 0 the output is not the dry input"
        return super().check(left, right)


PRODUCTS = {38: Veskaro, 44: Orlesk}


def expectation_for(product_id, takes_midi):
    row = PRODUCTS.get(product_id)
    return row() if row else Generic(takes_midi)
