#!/usr/bin/env bash
# Runs a program of the browser build under node (the test command of the web preset).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
exec node --no-experimental-fetch --stack-size=4000 "$@"
