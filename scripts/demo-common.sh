# Sourced by scripts/demo.sh and scripts/demo-windows.sh: the parts both demos share. They
# work in the demo's folder $demo and announce each step with the caller's say.

# A throw-away certificate authority in $demo/ca and the stand-in's certificate, for 127.0.0.1.
demo_make_ca() {
  say "Making a throw-away certificate authority in $demo/ca"
  mkdir -p "$demo/ca"
  (
    cd "$demo/ca"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=DAzizud demo CA" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
      -keyout ca.key -out ca.pem 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr 2>/dev/null
    printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature,keyEncipherment" \
      "extendedKeyUsage=serverAuth" "subjectAltName=IP:127.0.0.1,DNS:localhost" > server.ext
    openssl x509 -req -days 2 -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial \
      -extfile server.ext -out server.pem 2>/dev/null
  )
}

# Starts the stand-in integrator on loopback with the demo's account and receiver; sets
# standin_pid and endpoint (the service URL).
demo_start_standin() {
  say "Starting the stand-in integrator on loopback"
  cat > "$demo/standin.conf" <<'CONF'
[account]
user = demo
password = demo-pass
tax_number = 1234567803
alias = defaultgb@demo.example
title = VELMORA GIDA PAZARLAMA LTD. ŞTİ.
[user]
identifier = 1288331521
alias = urn:mail:defaultpk@isik.example
title = ÖRNEK IŞIK MAĞAZACILIK A.Ş.
type = OZEL
unit = PK
register_time = 2019-01-02T10:00:00
alias_creation_time = 2019-01-02T10:00:00
CONF
  mkfifo "$demo/standin.out"
  build/standin/dazizud-standin --config "$demo/standin.conf" --cert "$demo/ca/server.pem" \
    --key "$demo/ca/server.key" --port 0 > "$demo/standin.out" 2> "$demo/standin.log" &
  standin_pid=$!
  exec 3< "$demo/standin.out"
  ready=""
  read -r -t 30 ready <&3 || true
  case "$ready" in
    READY*) ;;
    *) echo "The stand-in did not start; its log:"; cat "$demo/standin.log"; exit 1 ;;
  esac
  port="${ready#READY port=}"
  endpoint="https://127.0.0.1:$port/DAzizudEDM/DAzizudEDM.svc"
  echo "Stand-in: $endpoint"
}

# The demo working folder $demo/DAzizud with its settings, the dealer's logo and one invoice in
# the outbox; sets work and invoice_number.
demo_prepare_working_folder() {
  say "Preparing the demo working folder $demo/DAzizud"
  work="$demo/DAzizud"
  mkdir -p "$work/GonderilecekDAzizudlar" "$work/Faturalar" "$work/Icons"
  printf '%s\r\n' "user=demo" "pass=demo-pass" "vergino=1234567803" \
    "gondericimail=defaultgb@demo.example" "lis=1" > "$work/Velmora.ini"
  invoice_number="VLM2024000000042"
  printf '%s\r\n' "vkntckn=1288331521" "faturano=$invoice_number" "vknvarmi=var" > "$work/alicibilgileri.ini"
  cp resources/logo.png "$work/Icons/bayi_velmora.png"
  cp scripts/demo-invoice.xml "$work/GonderilecekDAzizudlar/$invoice_number.xml"
}

# Stops the stand-in and says how it ended.
demo_stop_standin() {
  kill -TERM "$standin_pid"
  standin_status=0
  wait "$standin_pid" || standin_status=$?
  standin_pid=""
  echo "The stand-in stopped with exit status $standin_status."
}
