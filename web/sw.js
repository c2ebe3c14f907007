// The service worker of the web version: the build's files (FILES, written above by
// tools/web/assemble-page with the build's name BUILD) are kept in a cache of that build's own,
// so a second visit starts from this device and one without a network starts at all.
//  - The page itself (a navigation) comes from the network when there is one, so a new build is
//    seen on the next visit; offline, or when the network fails, from the cache.
//  - Every other file has its content's hash in its name: from the cache when there, otherwise
//    from the network. A page only ever names the files of its own build, so two builds never
//    mix, whichever one the page is.
//  - A new build's worker takes over at once (the files of the build before stay in their cache
//    until the one after: a page still open on it finds what it asks for).
const CACHE = 'jewelkin-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The browser's own cache has most of them from the visit that installs the worker.
    try {
      await cache.addAll(FILES);
    } catch (err) {
      await caches.delete(CACHE);  // half a build is no offline copy: the next visit tries again
      throw err;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // Caches come back in the order they were made: the last one before this build's is the
    // build before, kept for a page still open on it; older ones go.
    const ours = (await caches.keys()).filter((k) => k.startsWith('jewelkin-') && k !== CACHE);
    await Promise.all(ours.slice(0, -1).map((k) => caches.delete(k)));
    await self.clients.claim();
  })());
});

// The page from the network, or this build's own page when there is none, when the server
// fails or when the network has not answered in a few seconds (a phone with a weak signal). The
// page of a newer build is never kept here: it names files this cache does not hold (the newer
// build's worker, installed meanwhile, keeps it).
async function fromNetworkFirst(request) {
  const ownPage = () => caches.open(CACHE).then((cache) => cache.match('./'));
  let timer;
  const late = new Promise((resolve) => { timer = setTimeout(resolve, 3000); });
  try {
    const response = await Promise.race([fetch(request), late]);
    if (response && response.status < 500) return response;
    return (await ownPage()) || response || fetch(request);
  } catch (err) {
    const page = await ownPage();
    if (page) return page;
    throw err;
  } finally {
    clearTimeout(timer);
  }
}

async function fromCacheFirst(request) {
  const hit = await caches.match(request, { ignoreVary: true });
  return hit || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') event.respondWith(fromNetworkFirst(request));
  else event.respondWith(fromCacheFirst(request));
});
