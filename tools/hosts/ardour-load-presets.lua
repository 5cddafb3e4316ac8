-- Run by tools/hosts/ardour-check.sh in Ardour's Lua interpreter (ardour7-lua): makes a session on
-- the Dummy backend, puts the VST3 plug-in on a track, loads each preset named on the command line
-- and prints the values Ardour reads back afterwards, as "VALUE<tab>preset<tab>index<tab>name<tab>
-- normalised value" lines. A load that never returns is Ardour 7.3's freeze.
--     ardour7-lua ardour-load-presets.lua SESSION_FOLDER PRESET...

local folder = arg[1]
AudioEngine:set_backend ("None (Dummy)", "", "")
create_session (folder, "zirel-check", 48000)

local track = Session:new_audio_track (1, 2, nil, 1, "Voice", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
local processor = ARDOUR.LuaAPI.new_plugin (Session, "Ostrane Zirel", ARDOUR.PluginType.VST3, "")
assert (not processor:isnil (), "Ardour does not know the VST3 plug-in Ostrane Zirel")
track:add_processor_by_index (processor, 0, nil, true)
local insert = processor:to_insert ()
local plugin = insert:plugin (0)

for i = 2, #arg do
  local preset = plugin:preset_by_label (arg[i])
  assert (preset, "Ardour lists no preset " .. arg[i])
  local started = ARDOUR.LuaAPI.monotonic_time ()
  assert (plugin:load_preset (preset), "Ardour could not load " .. arg[i])
  print (string.format ("LOADED\t%s\t%.1f ms", arg[i], (ARDOUR.LuaAPI.monotonic_time () - started) / 1000))
  -- The plug-in tells Ardour of the new values from its message thread once the load has returned.
  ARDOUR.LuaAPI.usleep (500000)
  for p = 0, plugin:parameter_count () - 1 do
    local value = ARDOUR.LuaAPI.get_plugin_insert_param (insert, p, true)
    print (string.format ("VALUE\t%s\t%d\t%s\t%.6f", arg[i], p, plugin:parameter_label (p), value))
  end
end

close_session ()
