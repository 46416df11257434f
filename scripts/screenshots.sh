#!/usr/bin/env bash
# Pictures of every screen a person sees, taken from the real program under a
# virtual X server with real key presses: the log-in dialog, registration, the
# main window before and after New, the design page with a group (and a count
# that refuses a typed point), the workbench (a platform on a video with a ring
# zone that comes back after the platform is saved and loaded again, a
# subdivided arena and some of its settings pages, one refusing an area
# threshold of 150 %), the acquisition page before, during (its track commands
# refused, the close question) and after a test,
# two batches in a row, the
# results page and its export, the calculator and the stopwatch, the About dialog, saving the
# experiment, the close question, a fresh start that logs in again and
# opens the saved experiment, a run with a refused long name that is killed
# and recovered from temp.kestrova, and the refusals of a hostile stored
# password hash and ruler. One PNG per screen goes into the folder given as
# the argument; the quit's time is printed.
# KESTROVA_SHOT_JOBS limits the build's parallel jobs.
#
#   scripts/screenshots.sh /tmp/shots
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: scripts/screenshots.sh <output folder>}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

source scripts/deps.sh
kestrova_install_packages
# What only this script needs.
shot_packages=(xvfb xdotool imagemagick)
missing=()
for p in "${shot_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

build=build/screenshots
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF >/dev/null
cmake --build "$build" --target kestrova -j "${KESTROVA_SHOT_JOBS:-$(kestrova_jobs)}"

home="$(mktemp -d)"
display=":$((90 + RANDOM % 100))"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

export KESTROVA_HOME="$home" XDG_RUNTIME_DIR="$home"
unset QT_QPA_PLATFORM
"$build/kestrova" >"$home/kestrova.log" 2>&1 &
app_pid=$!

# The window of that title, once it is shown (waits up to 20 s).
window() {
  local id=""
  for _ in $(seq 200); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window '$1'" >&2
  cat "$home/kestrova.log" >&2
  return 1
}
shot() {
  sleep 0.7
  import -window root "$out/$1.png"
  echo "$out/$1.png"
}
keys() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  shift
  xdotool key --delay 80 "$@"
}
type_text() { xdotool type --delay 60 "$1"; }
# The middle row of the orange tab strip in a picture of the screen.
strip_row() {
  local y
  for y in $(seq 30 200); do
    if [ "$(convert "$1" -format '%[pixel:p{5,'"$y"'}]' info:)" = "srgb(231,106,45)" ]; then
      echo $((y + 10))
      return 0
    fi
  done
  echo 63
}

login="$(window 用户登录)"
shot 01-login

# Focus order of the log-in dialog: list, password (disabled without users),
# 登录, 注册, 注销.
keys "$login" Tab Tab space
reg="$(window 注册)"
shot 02-register
keys "$reg" ctrl+a
type_text "student"
xdotool key Tab
type_text "maze2026"
xdotool key Tab
type_text "maze2026"
shot 03-register-filled
xdotool key Return

# Back in the log-in dialog with the new user selected: the password edit is
# two steps back from 注册.
sleep 0.5
keys "$login" shift+Tab shift+Tab
type_text "maze2026"
shot 04-login-filled
xdotool key Return

main="$(window 'Kestrova   Tarvisk')"
shot 05-main
keys "$main" ctrl+n
shot 06-main-after-new

# The other pages through their tabs on the strip (120 pixels each, just
# below the tool bar).
strip_y="$(strip_row "$out/06-main-after-new.png")"
# The design page of the new experiment: its name, and one group of two
# animals typed into the grid's first row (a typed letter opens a cell's
# editor, Return closes it), so the acquisition tree has animals to hold tracks.
click_design() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep 0.4; }
click_design 380 $((strip_y + 74))
type_text "watermaze-demo"
click_design 830 $((strip_y + 106))
type_text "control"
xdotool key Return
click_design 1120 $((strip_y + 106))
type_text "2"
xdotool key Return
sleep 0.3
shot 06b-design-group
# A click on the selected count opens it with its text selected: the typed 3
# replaces the 2 (it is not appended), and the point is refused with a word,
# since a count is a whole number; Esc puts the 2 back.
click_design 1120 $((strip_y + 106))
type_text "3."
shot 06c-design-count-typed
xdotool key Escape
sleep 0.3
xdotool mousemove --window "$main" 180 "$strip_y" click 1
shot 07-workbench

# The workbench: a new platform on a generated clip, its outline drawn and cut
# into a 3 x 3 grid, and a few of its settings pages. The page's controls sit
# at fixed places below its amber title bar on this 1280 x 800 screen; the
# dialogs are top-level windows, so their fields are clicked in them.
clip="$home/arena.avi"
# An animal circling in the arena, bright on a dark floor, as the new
# platform's grey-level detection (grey 130 to 255) finds it. It is overlaid
# rather than drawn: drawbox works out its place only once.
ffmpeg -loglevel error -f lavfi -i color=c=0x383838:s=640x480:r=25 \
  -f lavfi -i color=c=white:s=30x16:r=25 \
  -filter_complex "[0][1]overlay=x='300+200*sin(t)':y='220+150*cos(t)'" \
  -t 20 -c:v mpeg4 -vtag XVID "$clip"
# The first row at or below $2 whose pixel in column 5 has the amber of the titles.
amber_row() {
  convert "$1" -crop "1x$((800 - $2))+5+$2" +repage -depth 8 txt:- |
    awk -v top="$2" -F'[,:]' '/#EEBA2D/ && !found { print $2 + top; found = 1 }'
}
# 退出: Yes to the exit question and No to saving whatever changed, then
# waits until the process is gone.
quit_unsaved() {
  keys "$main" alt+f
  sleep 0.3
  xdotool key x
  keys "$(window 关闭)" y
  local w
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || return 0
    w="$(xdotool search --onlyvisible --name '^保存实验$' 2>/dev/null | head -n 1 || true)"
    [ -n "$w" ] && keys "$w" n
    sleep 0.1
  done
  echo "the program did not end" >&2
  return 1
}
# A fresh start of the program, up to its log-in dialog ($login).
start_again() {
  "$build/kestrova" >>"$home/kestrova.log" 2>&1 &
  app_pid=$!
  login="$(window 用户登录)"
  sleep 0.5
}
# A fresh start, logged in as the current user; $main is the main window.
start_and_log_in() {
  start_again
  keys "$login" ctrl+a
  type_text "maze2026"
  xdotool key Return
  main="$(window 'Kestrova   Tarvisk')"
}
click_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }
page_top="$(amber_row "$out/07-workbench.png" "$strip_y")"
tool_y=$((page_top + 42))
tree_y=$((page_top + 56))
click_in "$main" 70 "$tool_y" # 新建平台
named="$(window 新建平台)"
click_in "$named" 129 21
type_text "water-maze"
xdotool key Return
# Without a camera the platform's source cannot open: the box says so.
box="$(window 打开摄像机)"
click_in "$box" 105 60
sleep 0.5
# 视频源 is the tree's second row; its page's combo ends with the file item.
click_in "$main" 90 $((tree_y + 27))
import -window root "$home/source.png"
settings_top="$(amber_row "$home/source.png" $((page_top + 40)))"
click_in "$main" 150 $((settings_top + 70))
xdotool key End Return
window 打开 >/dev/null
type_text "$clip"
xdotool key Return
sleep 1
shot 08-workbench-source
# A rectangle outline over the arena: the tool, the colour (OK), a drag, the name.
click_in "$main" 458 "$tool_y"
window 选择颜色 >/dev/null
xdotool key Return
sleep 0.5
view_left=540
view_top=$((page_top + 165))
xdotool mousemove --window "$main" "$view_left" "$view_top" mousedown 1
for step in $(seq 10); do
  xdotool mousemove --window "$main" $((view_left + step * 58)) $((view_top + step * 42))
  sleep 0.05
done
xdotool mouseup 1
zone="$(window 区域信息输入)"
click_in "$zone" 130 23
type_text "arena"
xdotool key Return
sleep 0.5
# A ring drawn as a general zone (the naming dialog starts on that role once
# the outline exists), the platform saved and loaded again: the ring is back
# in the view, selected through its node, and deleted so the outline can be
# cut into cells as before. Tree rows: root, 视频源, 区域设置, arena, ring.
click_in "$main" 516 "$tool_y" # 创建环形区域
window 选择颜色 >/dev/null
xdotool key Return
sleep 0.5
xdotool mousemove --window "$main" $((view_left + 230)) $((view_top + 160)) mousedown 1
for step in $(seq 5); do
  xdotool mousemove --window "$main" $((view_left + 230 + step * 20)) $((view_top + 160 + step * 16))
  sleep 0.05
done
xdotool mouseup 1
zone="$(window 区域信息输入)"
click_in "$zone" 130 23
type_text "ring"
xdotool key Return
sleep 0.5
click_in "$main" 42 "$tool_y" # 保存平台
keys "$(window 保存平台)" y
sleep 0.5
keys "$(window 保存平台)" Return
sleep 0.5
click_in "$main" 14 "$tool_y" # 加载平台
keys "$(window 导入平台)" Down Return
sleep 1.5
click_in "$main" 60 $((tree_y + 81))
shot 08b-workbench-reloaded-ring
click_in "$main" 690 "$tool_y" # 删除区域
keys "$(window 删除区域)" y
sleep 0.5
# 九宫格 with its default cell names: nine zones under 区域设置.
click_in "$main" 603 "$tool_y"
window 九等分平台轮廓图 >/dev/null
xdotool key Return
shot 09-workbench-grid
# The root's page, with the tree scrolled back to its top.
xdotool mousemove --window "$main" 90 $((tree_y + 60)) click 4 click 4 click 4 click 4 click 4
click_in "$main" 80 $((tree_y + 9))
shot 10-workbench-root
# 区域设置 (the tree's third row): an area threshold of 150 % is refused with a
# box that names the range, and the field shows the value it held (15, taken
# at the keystroke before); 80 is then typed back so the rest of the road runs
# on the platform's usual threshold.
click_in "$main" 90 $((tree_y + 45))
import -window root "$home/zone-info.png"
info_top="$(amber_row "$home/zone-info.png" $((page_top + 40)))"
xdotool mousemove --window "$main" 250 $((info_top + 72)) click --repeat 3 1
type_text "150"
refused="$(window 警告)"
shot 10b-area-threshold-refused
keys "$refused" Return
sleep 0.3
shot 10c-area-threshold-kept
xdotool mousemove --window "$main" 250 $((info_top + 72)) click --repeat 3 1
type_text "80"

xdotool mousemove --window "$main" 300 "$strip_y" click 1
shot 11-acquisition
# A test on the acquisition page: a track added to the first animal through
# the tree's context menu, selected, played and analysed, shot while it runs,
# then ended with 结束播放. Rows of the tree: root, group, animal, ...
acq_top="$page_top" # every page starts below the tab strip
row_y() { echo $((acq_top + 36 + 15 * $1)); }
xdotool mousemove --window "$main" 120 "$(row_y 2)" click 3
sleep 0.5
xdotool key Down Return
added="$(window 添加新轨迹)"
keys "$added" Return
sleep 0.5
click_in "$main" 140 "$(row_y 3)"
acq_buttons_y=$((acq_top + 42))
click_in "$main" 405 "$acq_buttons_y" # 开始播放
sleep 0.5
click_in "$main" 472 "$acq_buttons_y" # 开始分析
sleep 4
shot 11b-acquisition-testing
# While the test runs, the tree's commands that change tracks and animals are
# refused: the animal's menu shows 添加新轨迹 and 编辑动物属性 disabled.
xdotool mousemove --window "$main" 120 "$(row_y 2)" click 3
sleep 0.5
shot 11b2-acquisition-menu-refused
xdotool key Escape
sleep 0.3
# Closing the window during the test asks first, the test paused; No goes on.
keys "$main" alt+f
sleep 0.3
xdotool key x
question="$(window 关闭)"
shot 11b3-close-during-test
keys "$question" n
sleep 0.5
click_in "$main" 435 "$acq_buttons_y" # 结束播放
sleep 1
shot 11c-acquisition-after
# Two batches in one run over a folder with one short recording for the one
# track: the root's menu 批处理录像, 浏览 (the browser starts in the user's
# Video folder; the folder is typed), the pairing box, 开始批处理, Yes to
# replacing the stored test, and the summary at the end; then the same again.
batch_dir="$home/batch"
mkdir -p "$batch_dir"
ffmpeg -loglevel error -f lavfi -i color=c=0x383838:s=640x480:r=25 \
  -f lavfi -i color=c=white:s=30x16:r=25 \
  -filter_complex "[0][1]overlay=x='300+200*sin(t)':y='220+150*cos(t)'" \
  -t 3 -c:v mpeg4 -vtag XVID "$batch_dir/run.avi"
run_batch() {
  xdotool mousemove --window "$main" 60 "$(row_y 0)" click 3
  sleep 0.5
  xdotool key Down Return
  local dlg
  dlg="$(window 批处理设置)"
  keys "$dlg" space
  window 请选择你批处理录像文件夹目录: >/dev/null
  sleep 0.5
  type_text "$batch_dir"
  xdotool key Return
  keys "$(window 提示)" Return
  sleep 0.3
  [ "$1" = first ] && shot 11d-batch-paired
  keys "$dlg" Return
  window 批处理录像 >/dev/null
  [ "$1" = first ] && shot 11e-batch-replace-question
  keys "$(window 批处理录像)" y
  sleep 1.5
  window 批处理录像 >/dev/null
  shot "$2"
  keys "$(window 批处理录像)" Return
  keys "$(window 批处理录像进度)" Escape
  sleep 0.5
}
run_batch first 11f-batch-done
run_batch second 11g-second-batch-done
click_in "$main" 140 "$(row_y 3)"
shot 11h-after-batches
xdotool mousemove --window "$main" 420 "$strip_y" click 1
shot 12-results
# A chosen metric: 最大速度 checked in the tree and applied. The choice goes
# with the experiment and is back after the reopening (22-reopened-results).
click_in "$main" 145 $((page_top + 284)) # 最大速度's check box
click_in "$main" 100 $((page_top + 230)) # 请选择你需要的指标项
shot 12a-results-metric
# 导出数据至表格: the titled save dialog, then the success box.
xdotool mousemove --window "$main" 100 222 click 1
window 请选择导出表格文件路径 >/dev/null
sleep 0.5
type_text "results"
xdotool key Return
exported="$(window 导出指标)"
shot 12b-export-done
keys "$exported" Return
xdotool mousemove --window "$main" 60 "$strip_y" click 1

# 工具 → 计算器 and 秒表, clicked in the menu bar.
tools_menu() {
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool mousemove --window "$main" 112 8 click 1
  sleep 0.4
}
tools_menu
xdotool key Down Return
calc="$(window '             计算器')"
type_text "2^3^2+sqrt(0)"
xdotool key Return
shot 13-calculator
keys "$calc" Escape
tools_menu
xdotool key Down Down Return
watch="$(window '                 秒表')"
keys "$watch" space
sleep 1.3
shot 14-stopwatch
keys "$watch" space Escape

keys "$main" alt+h
sleep 0.3
xdotool key a
about="$(window '关于 Kestrova')"
shot 15-about
keys "$about" Escape
sleep 0.5

# Save: the question, then the first-save dialog in the user's folder.
keys "$main" ctrl+s
question="$(window 保存实验)"
shot 16-save-question
keys "$question" y
saveas="$(window 请选择实验结果保存路径)"
sleep 0.5
type_text "watermaze-demo"
shot 17-save-dialog
xdotool key Return
sleep 1

# 退出 asks the close question; Yes saves (nothing is left to save) and ends.
keys "$main" alt+f
sleep 0.3
xdotool key x
question="$(window 关闭)"
shot 18-close-question
quit_start="$(date +%s%N)"
keys "$question" y
for _ in $(seq 500); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.01; done
echo "quit took $((($(date +%s%N) - quit_start) / 1000000)) ms (question answered to process gone)"

# A fresh start: log in again and open the saved experiment.
start_and_log_in
keys "$main" ctrl+o
opened="$(window 打开实验)"
sleep 0.5
type_text "watermaze-demo.kestrova"
shot 19-open-dialog
xdotool key Return
sleep 1.5
shot 20-reopened-design
xdotool mousemove --window "$main" 300 "$strip_y" click 1
shot 21-reopened-acquisition
xdotool mousemove --window "$main" 420 "$strip_y" click 1
shot 22-reopened-results
# The reopened experiment's ruler length changed on the workbench (区域设置),
# then 刷新实验结果: before metrics of an unsaved platform are stored, the
# refresh asks to save it; No leaves the stored platform and results alone.
xdotool mousemove --window "$main" 180 "$strip_y" click 1
sleep 0.5
xdotool mousemove --window "$main" 90 $((tree_y + 60)) click 4 click 4 click 4 click 4 click 4
click_in "$main" 90 $((tree_y + 45)) # 区域设置
click_in "$main" 250 455             # 标尺长度(mm)
xdotool key ctrl+a
type_text "600"
shot 23-workbench-ruler-changed
xdotool mousemove --window "$main" 420 "$strip_y" click 1
sleep 0.5
click_in "$main" 100 $((page_top + 78)) # 刷新实验结果
refresh="$(window 刷新指标)"
keys "$refresh" y
sleep 0.5
shot 24-refresh-save-question
keys "$(window 刷新指标)" n
sleep 0.5

# Recovery: a run killed after New leaves temp.kestrova; the next start says
# so, and opening that file goes on with the experiment as a new one, which
# takes a platform (here the stored one, loaded on the workbench). On the way,
# a name too long for its experiment file is refused as it is typed.
quit_unsaved
start_and_log_in
keys "$main" ctrl+n
sleep 0.5
click_design 380 $((strip_y + 74))
# 232 letters: one more than "<name>_<time>.kestrova" leaves room for.
xdotool type --delay 4 "$(printf 'x%.0s' $(seq 232))"
long="$(window 警告)"
shot 25-long-name-refused
keys "$long" Return
sleep 0.3
click_design 380 $((strip_y + 74))
xdotool key ctrl+a
type_text "recovery-demo"
click_design 830 $((strip_y + 106))
type_text "treated"
xdotool key Return
click_design 1120 $((strip_y + 106))
type_text "3"
xdotool key Return
sleep 0.3
shot 26-before-kill
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null || true
start_again
keys "$login" ctrl+a
type_text "maze2026"
xdotool key Return
notice="$(window Kestrova)"
shot 27-recovery-notice
keys "$notice" Return
main="$(window 'Kestrova   Tarvisk')"
keys "$main" ctrl+o
window 打开实验 >/dev/null
sleep 0.5
type_text "temp.kestrova"
xdotool key Return
sleep 1.5
shot 28-recovered-design
# 加载平台 (the first platform button): the stored platform, chosen in its list.
xdotool mousemove --window "$main" 180 "$strip_y" click 1
sleep 0.5
click_in "$main" 14 "$tool_y"
load="$(window 导入平台)"
# The list starts with nothing chosen: open it, take the first name, then 确定.
click_in "$load" 128 22
xdotool key Down Return
shot 29-recovered-load-platform
click_in "$load" 63 51
sleep 1.5
shot 30-recovered-workbench

# Stored values that must neither hang nor break the program: an account whose
# stored password hash names a time cost of 2^31 - 1 passes, and a ruler far
# beyond any frame. The log-in refuses the first with a message before hashing;
# opening the experiment refuses the platform of the second.
quit_unsaved
stored_sql() {
  printf "PRAGMA key = '%s';\nPRAGMA cipher_page_size = 65536;\n%s\n" \
    "$(sed -n 's/^Password=//p' "$home/kestrova.conf" | tr -d '\r')" "$2" | sqlcipher "$1" >/dev/null
}
stored_sql "$home/Kestrova.mdb" "INSERT INTO UserInfo (UserName, Password) SELECT 'hostile', \
replace(Password, ',t=2,', ',t=2147483647,') FROM UserInfo WHERE UserName = 'student';"
stored_sql "$home/Database/student/student.mdb" "UPDATE Ruler SET sx = 2147483647;"
start_again
keys "$login" shift+Tab Down Tab
type_text "maze2026"
xdotool key Return
refusal="$(window 提示)"
shot 31-login-hostile-hash
keys "$refusal" Return
sleep 0.5
keys "$login" shift+Tab Up Tab ctrl+a
type_text "maze2026"
xdotool key Return
main="$(window 'Kestrova   Tarvisk')"
keys "$main" ctrl+o
opened="$(window 打开实验)"
sleep 0.5
type_text "watermaze-demo.kestrova"
xdotool key Return
refusal="$(window Kestrova)"
shot 32-open-hostile-ruler
keys "$refusal" Return
sleep 1
shot 33-opened-without-platform
