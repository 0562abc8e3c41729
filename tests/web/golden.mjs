// Compares a PNG with a golden PNG inside a browser page (no image library needed): the share of
// pixels whose colour differs by more than THRESHOLD in any channel must stay under MAX_SHARE.
// MERGE_UPDATE_GOLDEN=1 writes the picture as the new golden image instead.
import fs from 'node:fs';

const THRESHOLD = 48;
const MAX_SHARE = 0.02;

export async function compareWithGolden(browser, png, goldenPath, diffPath) {
  if (process.env.MERGE_UPDATE_GOLDEN === '1') {
    fs.writeFileSync(goldenPath, png);
    return { ok: true, message: `wrote the golden image ${goldenPath}` };
  }
  if (!fs.existsSync(goldenPath)) return { ok: false, message: `no golden image ${goldenPath} (MERGE_UPDATE_GOLDEN=1 writes it)` };
  const page = await browser.newPage();
  try {
    const result = await page.evaluate(async ([actual, golden, threshold]) => {
      const load = (b64) => new Promise((resolve, reject) => {
        const image = new Image();
        image.onload = () => resolve(image);
        image.onerror = () => reject(new Error('not a PNG'));
        image.src = 'data:image/png;base64,' + b64;
      });
      const [a, g] = await Promise.all([load(actual), load(golden)]);
      if (a.width !== g.width || a.height !== g.height) {
        return { size: `${a.width}x${a.height} against ${g.width}x${g.height}` };
      }
      const pixels = (image) => {
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height);
      };
      const pa = pixels(a), pg = pixels(g);
      const diff = new ImageData(a.width, a.height);
      let differing = 0;
      for (let i = 0; i < pa.data.length; i += 4) {
        const d = Math.max(Math.abs(pa.data[i] - pg.data[i]), Math.abs(pa.data[i + 1] - pg.data[i + 1]),
          Math.abs(pa.data[i + 2] - pg.data[i + 2]));
        const off = d > threshold;
        if (off) differing++;
        diff.data[i] = off ? 255 : pg.data[i] / 3;
        diff.data[i + 1] = off ? 0 : pg.data[i + 1] / 3;
        diff.data[i + 2] = off ? 0 : pg.data[i + 2] / 3;
        diff.data[i + 3] = 255;
      }
      const canvas = document.createElement('canvas');
      canvas.width = a.width;
      canvas.height = a.height;
      canvas.getContext('2d').putImageData(diff, 0, 0);
      return { share: differing / (a.width * a.height), diff: canvas.toDataURL('image/png').split(',')[1] };
    }, [png.toString('base64'), fs.readFileSync(goldenPath).toString('base64'), THRESHOLD]);
    if (result.size) return { ok: false, message: `the picture is ${result.size}` };
    const ok = result.share <= MAX_SHARE;
    if (!ok) fs.writeFileSync(diffPath, Buffer.from(result.diff, 'base64'));
    const percent = (result.share * 100).toFixed(2);
    return { ok, message: ok ? `${percent} % of the pixels differ from the golden image` :
      `${percent} % of the pixels differ from the golden image (at most ${MAX_SHARE * 100} %); differences in ${diffPath}` };
  } finally {
    await page.close();
  }
}
