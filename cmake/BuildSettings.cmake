# Build settings: cache variables compiled into the BuildSettings object
# (platform/foundation), overridable at run time with --build-setting NAME=VALUE.
# Add a setting by adding one line to APPSHELL_BUILD_SETTINGS below.
set(APPSHELL_BUILD_SETTINGS
  "setting_key|Ziv3Kq8bTm2Rw7Lp|16-character AES-128 key of Setting.txt"
  "setting_iv|qhdmtzrbkvwnxpcf|16-character initialisation vector of Setting.txt"
  "maker_base_url|https://maker.example|Maker's servers (ad-block list, app count, red packet, advertising)"
  "maker_auth_base_url|https://auth.maker.example|Maker's auth server (SMS code, usage record)"
  "reachability_host|www.example.com|Public host whose reachability decides the network state"
  "face_cloud_base_url|https://aip.baidubce.com|Face cloud token, register and search"
  "face_cloud_secret_key||Secret key of the face cloud's token request (never logged)"
  "number_query_base_url|https://number.example|Carrier number query"
  "logo_url|https://maker.example/logo.png|Fixed logo address answered from the shared URL cache"
  "adv_jump_url|https://maker.example/adv|Address opened by the API advertisement"
  "weibo_debug|0|1 turns on the Weibo client's debug mode"
  "http_timeout|60|Seconds an HTTP request may take in all when it sets no time-out of its own"
  "login_finished_url|https://auth.maker.example/api/appd/logind|Address the login page ends on: the page controller pops it"
  "qq_chat_web_host|wpa.qq.com|Web host of QQ chat links, opened in the QQ app"
  "tencent_location_key|00000-00000-00000-00000-00000-00000|API key of the Tencent location provider"
  "address_book_file|contacts/addressbook.vcf|vCard file of the address book (a relative path lies in the user's data folder, XDG_DATA_HOME)"
  "app_store_base_url|https://itunes.apple.com|Store's public app lookup (the version check appends /lookup?id=...)"
  "camera_source|v4l2src|GStreamer source of the camera (a pipeline fragment ending in raw video)"
  "extra_ca_file||PEM file of one more certificate authority that HTTPS requests trust beside the system's (local test servers), none when empty"
  "carrier_app_secret||App secret of the carrier one-click login client"
  "carrier_master_secret||Master secret that signs the carrier number query"
  "sms_secret||Secret of the maker's SMS-code service (when empty the page's own)"
  "receipt_check_sandbox_url|https://sandbox.itunes.apple.com/verifyReceipt|Store receipt check of sandbox purchases"
  "receipt_check_production_url|https://buy.itunes.apple.com/verifyReceipt|Store receipt check of production purchases"
  "audio_capture_source|autoaudiosrc|GStreamer source of the microphone (a pipeline fragment ending in raw audio)"
  "speech_output||File the spoken texts are written to as WAV instead of the sound output (empty: the sound output)"
  "simulated_platform_apps||Outside apps and services that a simulated stand-in (a test double) replaces, comma-separated among wechat, qq, weibo, apple, carrier, store, ads and chat (empty: a desktop has none of them)"
  "simulated_apple_id_credential||User id and identity token, comma-separated, that the simulated Apple ID sheet answers a successful sign-in with (empty: it cannot answer one)"
  "simulated_platform_answer|success|How the simulated outside apps and services answer a request: success, cancel or error (the WeChat, QQ and Weibo apps also none: no answer at all)"
  "simulated_platform_outbox||Folder the simulated WeChat, QQ and Weibo apps write each message they receive to (tests of the whole app read it), none when empty"
  "wechat_token_exchange_url|https://auth.maker.example/api/wechat/token|Service that exchanges a WeChat login code for the access token (it holds the app secret)"
  "wechat_api_base_url|https://api.weixin.qq.com|WeChat's public API (user info)"
  "qq_open_api_base_url|https://graph.qq.com|QQ's open API (union id)"
  "weibo_api_base_url|https://api.weibo.com|Weibo's API (users/show)"
)

set(_entries "")
foreach(entry IN LISTS APPSHELL_BUILD_SETTINGS)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 default)
  list(GET parts 2 doc)
  set(${name} "${default}" CACHE STRING "${doc}")
  string(REPLACE "\\" "\\\\" value "${${name}}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(APPEND _entries "    {\"${name}\", \"${value}\"},\n")
endforeach()
set(APPSHELL_BUILD_SETTING_ENTRIES "${_entries}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildSettingsDefaults.h.in
               ${PROJECT_BINARY_DIR}/generated/BuildSettingsDefaults.h @ONLY)
