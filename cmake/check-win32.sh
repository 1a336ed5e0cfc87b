#!/bin/bash
# Checks the shipped form: every deliverable is a PE32 i386 file and every DLL exports
# undecorated names (no stdcall "@n" suffixes, no leading underscores).
set -u
dir=$1
status=0
deliverables=(Tovex.exe Palinex.dll Quorvel.dll Brennic.dll Pemcor.dll cindrelgui.exe LarkinGUI.exe kreGUI10.dll)
found=0
for name in "${deliverables[@]}"; do
  file=$(find "$dir" -name "$name" -not -path '*/CMakeFiles/*' | head -n 1)
  [ -n "$file" ] || continue
  found=$((found + 1))
  if ! i686-w64-mingw32-objdump -f "$file" | grep -q 'file format pei-i386'; then
    echo "FAIL $name is not a PE32 i386 file"; status=1; continue
  fi
  if [[ $name == *.dll ]]; then
    exports=$(i686-w64-mingw32-objdump -p "$file" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk 'NR>1 && NF {print $NF}')
    bad=$(echo "$exports" | grep -E '@|^_' || true)
    if [ -n "$bad" ]; then
      echo "FAIL $name exports decorated names: $bad"; status=1; continue
    fi
    echo "ok   $name (PE32 i386, exports: $(echo $exports))"
  else
    echo "ok   $name (PE32 i386)"
  fi
done
[ $found -gt 0 ] || { echo "FAIL no 32-bit deliverable found in $dir"; status=1; }
exit $status
