#!/usr/bin/env python3
"""A small MCP server for the client's tests: JSON-RPC 2.0, one object a line on stdin and stdout.

Started as `fake_mcp_server.py <program> --solution <path>` (through a `dotnet` stand-in). It writes
noise on stderr, answers each request on a thread of its own (so a slow call does not hold up the
others), lists its tools over two pages, and has a tool for each case the client must survive."""

import base64
import json
import os
import sys
import threading
import time

SOLUTION = sys.argv[sys.argv.index("--solution") + 1] if "--solution" in sys.argv else ""
# The server names itself after its program: vantrel-mcp.dll answers as "vantrel-mcp".
NAME = os.path.basename(sys.argv[1]).removesuffix(".dll") if len(sys.argv) > 1 else "fake"
# With --looping-pages the second page names the first as the one after it, for ever.
LOOPING = "--looping-pages" in sys.argv
PNG = bytes([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A])
lock = threading.Lock()


def send(message):
    with lock:
        sys.stdout.write(json.dumps(message) + "\n")
        sys.stdout.flush()


def tool(name, annotations=None, properties=None, required=None):
    entry = {"name": name, "description": name + " does its thing",
             "inputSchema": {"type": "object", "properties": properties or {}, "required": required or []}}
    if annotations is not None:
        entry["annotations"] = annotations
    return entry


PAGES = [
    [tool("describe_solution", {"readOnlyHint": True}),
     tool("open_solution", {}),
     tool("render_form", {"readOnlyHint": True}, {"path": {"type": "string"}}, ["path"]),
     tool("edit_form", None, {"path": {"type": "string"}, "text": {"type": "string"}}, ["path"])],
    [tool("delete_form", {"destructiveHint": True}, {"path": {"type": "string"}}, ["path"]),
     tool("slow", {"readOnlyHint": True}, {"seconds": {"type": "number"}}),
     tool("fail_tool", {"readOnlyHint": True}),
     tool("die", {"readOnlyHint": True}),
     tool("environment", {"readOnlyHint": True})],
]


def text(value, error=False):
    return {"content": [{"type": "text", "text": value}], "isError": error}


def call(name, arguments, written=None):
    if name == "describe_solution":
        if not SOLUTION.endswith(".solution.json"):
            return text("No solution file at that path.", True)
        return text("Solution with 2 forms.")
    if name == "render_form":
        # The image carries the path it was asked for, so a test can see what the server was sent.
        image = PNG + arguments["path"].encode()
        if "b64" in arguments["path"]:
            data = base64.b64encode(image).decode()
        else:
            data = list(image)
        return {"content": [{"type": "text", "text": "rendered"},
                            {"type": "image", "data": data, "mimeType": "image/png"}]}
    if name == "slow":
        time.sleep(float(arguments.get("seconds", 1)))
        return text("slept")
    if name == "fail_tool":
        raise RuntimeError("the tool broke")
    if name == "die":
        sys.stderr.write("fatal: giving up\n")
        sys.stderr.flush()
        os._exit(3)
    if name == "environment":
        # The entries as the process got them, those without "=" included (os.environ skips them).
        with open("/proc/self/environ", "rb") as raw:
            entries = [entry.decode("utf-8", "replace") for entry in raw.read().split(b"\0") if entry]
        return text("\n".join(sorted(entries)))
    if name == "arguments":
        # Every member as sent, in its order, a repeated name as often as it came.
        return text(json.dumps(written, separators=(",", ":")))
    return text(name + " done: " + json.dumps(arguments, sort_keys=True))


def handle(message, pairs):
    method = message.get("method")
    ident = message.get("id")
    sys.stderr.write("noise: handling %s\n" % method)
    sys.stderr.flush()
    if ident is None:
        return
    try:
        if method == "initialize":
            result = {"protocolVersion": message["params"]["protocolVersion"],
                      "capabilities": {"tools": {}}, "serverInfo": {"name": NAME, "version": "0"}}
        elif method == "tools/list":
            cursor = message.get("params", {}).get("cursor")
            page = int(cursor) if cursor else 0
            result = {"tools": PAGES[page]}
            if page + 1 < len(PAGES):
                result["nextCursor"] = str(page + 1)
            elif LOOPING:
                result["nextCursor"] = "0"
        elif method == "tools/call":
            params = dict(pairs).get("params", [])
            result = call(message["params"]["name"], message["params"].get("arguments", {}),
                          dict(params).get("arguments", []))
        else:
            send({"jsonrpc": "2.0", "id": ident, "error": {"code": -32601, "message": "no method " + method}})
            return
        send({"jsonrpc": "2.0", "id": ident, "result": result})
    except Exception as error:  # a failing tool answers with a JSON-RPC error
        send({"jsonrpc": "2.0", "id": ident, "error": {"code": -32000, "message": str(error)}})


sys.stderr.write("noise: fake server starting\n" * 50)
sys.stderr.flush()
sys.stdout.write("this line is not JSON\n")
sys.stdout.flush()
while True:
    line = sys.stdin.readline()
    if not line:
        break
    if line.strip():
        pairs = json.loads(line, object_pairs_hook=list)
        threading.Thread(target=handle, args=(json.loads(line), pairs), daemon=True).start()
