# SPDX-License-Identifier: GPL-3.0-or-later
"""What the page's tests share (page-test, page-monkey): Debian's headless
Chromium in a profile of its own, the page with its helpers, and
kvadrat-cli --jsonl as the oracle."""

import contextlib
import json
import os
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By


def browser(lang, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1366,768", "--force-device-scale-factor=1",
                 "--hide-scrollbars", "--lang=" + lang, "--user-data-dir=" + profile):
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"intl.accept_languages": lang})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


@contextlib.contextmanager
def chromium(lang, prefix):
    """The browser in a fresh profile, quit and its profile removed at the end."""
    profile = tempfile.mkdtemp(prefix=prefix)
    driver = None
    try:
        driver = browser(lang, profile)
        yield driver
    finally:
        if driver:
            driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def console_errors(driver):
    """The console's errors since the last call."""
    return [e for e in driver.get_log("browser") if e.get("level") == "SEVERE"]


class Page:
    def __init__(self, driver, url):
        self.d = driver
        self.url = url
        driver.get(url)
        self.wait(lambda: driver.execute_script("return document.readyState") == "complete", "the page loads")

    def wait(self, condition, what, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if condition():
                return True
            time.sleep(0.02)
        raise TimeoutError(what)

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def el(self, name):
        return self.d.find_element(By.ID, name)

    def still(self, frames=6):
        """Waits until the page has not scrolled for some frames. The browser
        glides a keyboard scroll (Space on the page) over about ten frames,
        starting a frame or two after the key; a mouse click aimed meanwhile
        lands wherever the glide has taken the page when it is sent."""
        self.d.execute_async_script("""const [frames, done] = arguments;
            let quiet = 0;
            const moved = () => { quiet = 0; };
            addEventListener('scroll', moved, true);
            const frame = () => {
              if (++quiet <= frames) return requestAnimationFrame(frame);
              removeEventListener('scroll', moved, true);
              done();
            };
            requestAnimationFrame(frame);""", frames)

    def busy(self):
        return self.js("return document.getElementById('window').getAttribute('aria-busy') === 'true'")

    def dialog_open(self):
        return self.js("return document.getElementById('message').open")

    def set_boxes(self, **texts):
        for name, text in texts.items():
            self.js("document.getElementById(arguments[0]).value = arguments[1]", name, text)

    def box(self, name):
        return self.js("return document.getElementById(arguments[0]).value", name)

    def click_through(self, button, press=None):
        """Presses the button and answers each box it shows with OK; returns
        [(title, text, is_failure)] and the focused control's id at the end."""
        (press or self.el(button).click)()
        shown = []
        while True:
            # A click marks the window busy until it ends; each box it shows
            # is open until its OK closes it.
            self.wait(lambda: not self.busy() or self.dialog_open(), "the click ends or shows a box")
            if not self.dialog_open():
                break
            shown.append(self.js(
                "return [document.getElementById('message-title').textContent,"
                " document.getElementById('message-text').textContent,"
                " document.getElementById('message').classList.contains('failure')]"))
            self.el("message-ok").click()
        return shown, self.js("return document.activeElement.id")


def native_answers(cli, requests):
    lines = "".join(json.dumps(r, ensure_ascii=False) + "\n" for r in requests).encode()
    run = subprocess.run([cli, "--jsonl"], input=lines, capture_output=True, env=dict(os.environ, LC_ALL="C"),
                         check=True)
    return [json.loads(line) for line in run.stdout.decode().splitlines()]
