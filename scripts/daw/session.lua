-- One step of the DAW test, run by Ardour's headless Lua interpreter (ardour7-lua) on its "None (Dummy)"
-- backend. scripts/daw/run.py chooses the step and its inputs through the environment:
--   DAW_STEP     create: a new session at DAW_SESSION (48 kHz) with the stereo track "signal" holding one
--                        region of DAW_FRAMES frames, whose source files the caller then fills
--                plugin: loads it, puts plug-in DAW_PLUGIN (kind DAW_KIND: LV2 or VST3) on the track, shows
--                        its controls, sets DAW_SETTINGS through them, renders the track and saves the session
--                reload: loads it again, shows the controls and renders the track
--   DAW_SETTINGS lines "control name<TAB>value"
-- Prints "control<TAB>name<TAB>value<TAB>default", "source<TAB>path" and "render<TAB>path" lines, and
-- "error<TAB>text" before failing.

local step = os.getenv("DAW_STEP")
local folder = os.getenv("DAW_SESSION")
local name = "daw"
local frames = tonumber(os.getenv("DAW_FRAMES") or "0")

-- Ardour's Lua names no PluginPropertyAutomation (LV2 parameters); its value in ARDOUR::AutomationType.
local pluginPropertyAutomation = 8
-- LV2 parameters are reached by their URID, a small number that Ardour's URI map hands out.
local highestUrid = 4000
-- Audio to let the engine run before reading the controls, and before rendering: a new value is smoothed, and
-- one smoothed towards 0 sits exactly on it only after about 1.3 s. Counted in engine cycles, not waited for
-- by the clock, which a busy machine would outrun.
local readSeconds = 0.5
local settleSeconds = 2.0

local function signalTrack()
    local route = Session:route_by_name("signal")
    assert(not route:isnil(), "the session has no track named signal")
    return route:to_track()
end

local function runEngineFor(seconds)
    local cycles = math.ceil(seconds * Session:nominal_sample_rate() / Session:get_block_size())
    assert(ARDOUR.LuaAPI.wait_for_process_callback(cycles, 60000), "the engine stopped running")
end

local function printSources(label, region)
    local audio = region:to_audioregion()
    for channel = 0, audio:n_channels() - 1 do
        print(label .. "\t" .. region:source(channel):to_filesource():path())
    end
end

-- Every automation control of the plug-in insert, by name: its port parameters by label and its LV2
-- parameters by the name Ardour gives them ("property-" and the parameter's URI).
local function controlsOf(processor)
    local insert = processor:to_insert()
    local plugin = insert:plugin(0)
    local automatable = processor:to_automatable()
    local controls = {}
    for index = 0, plugin:parameter_count() - 1 do
        if plugin:parameter_is_control(index) and plugin:parameter_is_input(index) then
            local parameter = Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, index)
            local control = automatable:automation_control(parameter, false)
            if not control:isnil() then
                controls[plugin:parameter_label(index)] = control
            end
        end
    end
    for urid = 1, highestUrid do
        local control = automatable:automation_control(Evoral.Parameter(pluginPropertyAutomation, 0, urid), false)
        if not control:isnil() then
            controls[control:name()] = control
        end
    end
    return controls
end

local function showControls(controls)
    for controlName, control in pairs(controls) do
        print(string.format("control\t%s\t%.9g\t%.9g", controlName, control:get_value(), control:normal()))
    end
end

local function applySettings(controls)
    for line in (os.getenv("DAW_SETTINGS") or ""):gmatch("[^\n]+") do
        local controlName, value = line:match("^(.-)\t(.+)$")
        local control = controls[controlName]
        assert(control, "the plug-in has no control named " .. tostring(controlName))
        control:set_value(tonumber(value), PBD.GroupControlDisposition.NoGroup)
    end
end

local function render(track)
    local region = track:bounce_range(0, frames, ARDOUR.InterThreadInfo(), track:main_outs(), false, "")
    assert(not region:isnil(), "the track did not render")
    printSources("render", region)
end

local function save()
    Session:save_state("", false, false, false, false, false)
end

local function create()
    create_session(folder, name, 48000)
    local tracks = Session:new_audio_track(2, 2, nil, 1, "signal", ARDOUR.PresentationInfo.max_order,
                                           ARDOUR.TrackMode.Normal, true)
    local track = tracks:front()
    -- The headless interpreter imports no audio: render the empty track once for a region with two source
    -- files of the right length in the session's audio folder, which the caller overwrites with the signal.
    local region = track:bounce_range(0, frames, ARDOUR.InterThreadInfo(), track:main_outs(), false, "")
    assert(not region:isnil(), "the track did not render")
    track:playlist():add_region(region, Temporal.timepos_t(0), 1, false, 0, 0, false)
    printSources("source", region)
    save()
end

local function plugin()
    load_session(folder, name)
    local track = signalTrack()
    local kind = os.getenv("DAW_KIND") == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
    local processor = ARDOUR.LuaAPI.new_plugin(Session, os.getenv("DAW_PLUGIN"), kind, "")
    assert(not processor:isnil(), "Ardour could not load the plug-in")
    assert(track:add_processor_by_index(processor, 0, nil, true) == 0, "the plug-in did not fit the track")
    runEngineFor(readSeconds)
    local controls = controlsOf(processor)
    showControls(controls)
    applySettings(controls)
    runEngineFor(settleSeconds)
    render(track)
    save()
end

local function reload()
    load_session(folder, name)
    local track = signalTrack()
    local processor = track:nth_plugin(0)
    assert(not processor:isnil(), "the reloaded track has no plug-in")
    runEngineFor(settleSeconds)
    showControls(controlsOf(processor))
    render(track)
end

AudioEngine:set_backend("None (Dummy)", "", "")
local steps = { create = create, plugin = plugin, reload = reload }
local ok, failure = pcall(assert(steps[step], "unknown step " .. tostring(step)))
-- The audio thread must stop before the interpreter unloads the code it runs.
close_session()
AudioEngine:stop(false)
if not ok then
    print("error\t" .. tostring(failure))
    os.exit(1)
end
