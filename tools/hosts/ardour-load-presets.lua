-- Run by tools/hosts/ardour-check.sh in Ardour's Lua interpreter (ardour7-lua), on the Dummy
-- backend. Puts the VST3 plug-in on one track and the LV2 on another, loads each preset named on
-- the command line into the VST3, saves the session, reopens it, and prints what Ardour reads:
--     LOADED<tab>preset<tab>time         a preset load that returned (one that never does is the freeze)
--     VALUE<tab>stage<tab>index<tab>name<tab>value
-- where stage is a preset's name, "reopened" (the VST3 after the session was reopened), or
-- "lv2 added" / "lv2 preset" / "lv2 reopened" (the LV2's controls after it was added, after its
-- first preset and after the session was reopened);
-- the VST3's values are normalised, the LV2's plain. The session folder keeps the LV2's saved state.
--     ardour7-lua ardour-load-presets.lua SESSION_FOLDER PRESET...

local folder, name = arg[1], "zirel-check"
AudioEngine:set_backend ("None (Dummy)", "", "")
create_session (folder, name, 48000)

local function track_with (title, plugin_id, kind)
  local track = Session:new_audio_track (1, 2, nil, 1, title, ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true):front ()
  local processor = ARDOUR.LuaAPI.new_plugin (Session, plugin_id, kind, "")
  assert (not processor:isnil (), "Ardour does not know the plug-in " .. plugin_id)
  track:add_processor_by_index (processor, 0, nil, true)
  return processor:to_insert ()
end

-- The plug-ins tell Ardour of new values from their own threads, once a load has returned.
local function settle () ARDOUR.LuaAPI.usleep (500000) end

local function print_vst3 (insert, stage)
  local plugin = insert:plugin (0)
  for p = 0, plugin:parameter_count () - 1 do
    local value = ARDOUR.LuaAPI.get_plugin_insert_param (insert, p, true)
    print (string.format ("VALUE\t%s\t%d\t%s\t%.6f", stage, p, plugin:parameter_label (p), value))
  end
end

-- JUCE's LV2 parameters are properties, which Ardour holds as controls of their own: those that
-- are not port controls (Ardour's Lua has no name for their type).
local function print_lv2 (insert, stage)
  local automatable = insert:to_automatable ()
  local index = 0
  for parameter in automatable:all_automatable_params ():iter () do
    if parameter:type () ~= ARDOUR.AutomationType.PluginAutomation then
      local control = automatable:automation_control (parameter, false)
      print (string.format ("VALUE\t%s\t%d\t%s\t%.6f", stage, index, control:name (), control:get_value ()))
      index = index + 1
    end
  end
end

local vst3 = track_with ("VST3", "Ostrane Zirel", ARDOUR.PluginType.VST3)
for i = 2, #arg do
  local preset = vst3:plugin (0):preset_by_label (arg[i])
  assert (preset, "Ardour lists no preset " .. arg[i])
  local started = ARDOUR.LuaAPI.monotonic_time ()
  assert (vst3:plugin (0):load_preset (preset), "Ardour could not load " .. arg[i])
  print (string.format ("LOADED\t%s\t%.1f ms", arg[i], (ARDOUR.LuaAPI.monotonic_time () - started) / 1000))
  settle ()
  print_vst3 (vst3, arg[i])
end

local lv2 = track_with ("LV2", "https://ostrane.example/plugins/zirel", ARDOUR.PluginType.LV2)
settle ()
print_lv2 (lv2, "lv2 added")
local preset = lv2:plugin (0):preset_by_label (arg[2])
assert (preset and lv2:plugin (0):load_preset (preset), "Ardour could not load the LV2 preset " .. arg[2])
settle ()
print_lv2 (lv2, "lv2 preset")

Session:save_state ("", false, false, false, false, false)
close_session ()

load_session (folder, name)
settle ()
print_vst3 (Session:route_by_name ("VST3"):nth_plugin (0):to_insert (), "reopened")
print_lv2 (Session:route_by_name ("LV2"):nth_plugin (0):to_insert (), "lv2 reopened")
close_session ()
