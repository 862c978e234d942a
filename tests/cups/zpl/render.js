// The ZPL a Zebra driver made, drawn as PNG pictures by zpl-renderer-js
// (zebrash in WASM), an implementation of its own.
// Usage: node render.js FILE.zpl WIDTH_MM HEIGHT_MM PREFIX: PREFIX-1.png ...,
// the count of labels on standard output.
const fs = require("fs");
const { ready } = require("zpl-renderer-js");
(async () => {
  const [zplFile, w, h, prefix] = process.argv.slice(2);
  const { api } = await ready;
  const zpl = fs.readFileSync(zplFile, "latin1");
  const pngs = await api.zplToBase64MultipleAsync(zpl, Number(w), Number(h), 8);
  pngs.forEach((b64, i) => fs.writeFileSync(`${prefix}-${i + 1}.png`, Buffer.from(b64, "base64")));
  console.log(pngs.length);
})().catch((e) => { console.error(String(e)); process.exit(1); });
