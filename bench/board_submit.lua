-- wrk script for bench/board_bench.py: POSTs real recordings to /api/games, each one distinct.
-- Every request takes one of the corpus's real games and gives it another end time (the
-- player's clock, which the replay does not read) with a fresh checksum, so the board replays
-- and stores a new game each time and never answers 409.
-- With THREADS (wrk's -t) the threads start evenly apart in the corpus, so that a corpus of
-- distinct games (board_recordings --variants) is sent once before any game comes again.
--   wrk ... -s board_submit.lua URL -- CORPUS_LIST [THREADS]
local bit = require("bit")

local crcTable = {}
for i = 0, 255 do
  local c = i
  for _ = 1, 8 do
    if bit.band(c, 1) == 1 then c = bit.bxor(0xEDB88320, bit.rshift(c, 1)) else c = bit.rshift(c, 1) end
  end
  crcTable[i] = c
end

local function crc(s, c)
  for i = 1, #s do c = bit.bxor(crcTable[bit.band(bit.bxor(c, s:byte(i)), 0xFF)], bit.rshift(c, 8)) end
  return c
end

local function le32(v)
  return string.char(bit.band(v, 0xFF), bit.band(bit.rshift(v, 8), 0xFF), bit.band(bit.rshift(v, 16), 0xFF),
                     bit.band(bit.rshift(v, 24), 0xFF))
end

local threads = {}
function setup(thread)
  thread:set("tid", #threads)
  table.insert(threads, thread)
end

local games = {}
local n = 0
statuses = {}

function init(args)
  for path in io.lines(args[1]) do
    local f = assert(io.open(path, "rb"))
    local bytes = f:read("*a")
    f:close()
    -- bytes 26..32 (1-based 27..33) are the end time; the head before them never changes.
    table.insert(games, { head = bytes:sub(1, 26), headCrc = crc(bytes:sub(1, 26), 0xFFFFFFFF),
                          tail = bytes:sub(34, #bytes - 4) })
  end
  local threads = tonumber(args[2] or "")
  if threads then
    n = tid * math.floor(#games / threads)
  else
    n = tid * 100000000
  end
end

function request()
  n = n + 1
  local g = games[(n % #games) + 1]
  local t = math.floor(n / #games)
  -- t as seconds, minutes, hours, days of 28-day months, months and years from 2000: one time per t.
  local year = 2000 + (math.floor(t / 29030400) % 100)
  local time = string.char(bit.band(year, 0xFF), bit.rshift(year, 8), 1 + math.floor(t / 2419200) % 12,
                           1 + math.floor(t / 86400) % 28, math.floor(t / 3600) % 24, math.floor(t / 60) % 60, t % 60)
  local c = crc(g.tail, crc(time, g.headCrc))
  local body = g.head .. time .. g.tail .. le32(bit.bnot(c))
  return wrk.format("POST", "/api/games?name=bench" .. (n % 1000), { ["Content-Type"] = "application/octet-stream" }, body)
end

function response(status)
  statuses[status] = (statuses[status] or 0) + 1
end

function done()
  local total = {}
  for _, thread in ipairs(threads) do
    local s = thread:get("statuses")
    for k, v in pairs(s) do total[k] = (total[k] or 0) + v end
  end
  for k, v in pairs(total) do io.write(string.format("status %d %d\n", k, v)) end
end
